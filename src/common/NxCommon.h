#pragma once

#include <algorithm>
#include <array>
#include <concepts>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/NxColor.h"
#include "common/NxDateTime.h"
#include "common/NxPicture.h"
#include "common/NxTextSettings.h"
#include "common/NxTranslator.h"
#include "runtime/HttpClient.h"
#include "runtime/Scheduler.h"

namespace vx {
class Browser;
class DeviceIdentifier;
class ImageCodec;
class ImageNode;
class Node;
class Preferences;
class Renderer;
class TextNode;
}  // namespace vx

namespace NxSdk {

// The platform services NxCommon hands work to. Non-owning: each must outlive its
// registration. Start-up installs the app's; tests install doubles. A missing one makes the
// operations that need it fail softly (logged), never crash.
struct NxCommonServices {
    vx::Browser* browser = nullptr;                    // OpenLink
    vx::DeviceIdentifier* deviceIdentifier = nullptr;  // DeviceUniqueIdentifier
    const vx::ImageCodec* imageCodec = nullptr;        // every picture decode and encode
};

// NxCommon: the kit's static utilities — how the game writes money and durations, rich-text
// tags, colour codes, the word filter, text checks, encodings, digests and small helpers.
// No instances. Its process-wide state (translator, time source, word list, shared
// generator) is wired once at start-up and used from the main thread only.
//
// Lengths and indexes are counted in UTF-16 units, as the game's formats were defined;
// strings are UTF-8. Operations documented as "throws" raise std::invalid_argument with a
// readable message on bad input; callers at a boundary catch it.
//
// The operations are spread over several translation units by theme:
// NxCommonMoney.cpp, NxCommonTime.cpp, NxCommonText.cpp, NxCommonCrypto.cpp, NxCommonMisc.cpp,
// NxCommonPicture.cpp.
class NxCommon {
public:
    NxCommon() = delete;

    // --- Colour codes (rich-text <color=...> values) ---
    static constexpr std::string_view HEX_WHITE = "#FFFFFF";
    static constexpr std::string_view HEX_BLACK = "#000000";
    static constexpr std::string_view HEX_RED = "#FF090D";
    static constexpr std::string_view HEX_RED_LIGHT = "#E65D47";
    static constexpr std::string_view HEX_GREEN = "#0F922B";
    static constexpr std::string_view HEX_GREEN_LIGHT = "#CFFF4C";
    static constexpr std::string_view HEX_BLUE = "#3A3BF7";
    static constexpr std::string_view HEX_BLUE_LIGHT = "#00D9F5";
    static constexpr std::string_view HEX_VIOLET = "#9B15EF";
    static constexpr std::string_view HEX_VIOLET_LIGHT = "#CD7DFF";
    static constexpr std::string_view HEX_YELLOW = "#F1DE50";
    static constexpr std::string_view HEX_YELLOW_DARK = "#DDC47A";
    static constexpr std::string_view HEX_YELLOW_LIGHT = "#FFEFA2";
    static constexpr std::string_view HEX_ORANGE = "#D65C2C";
    static constexpr std::string_view HEX_ORANGE_LIGHT = "#FA6C32";
    static constexpr std::string_view HEX_GRAY = "#7C7C7C";
    static constexpr std::string_view HEX_GRAY_LOW = "#707070";
    static constexpr std::string_view HEX_GRAY_LIGHT = "#868686";

    // The characters CountSpecialCharacter counts, in this order.
    static constexpr std::array<std::string_view, 8> specialCharNames = {" ", ".", "*", "!",
                                                                         ",", ";", ":", "`"};
    // Corners of the cube (-1,-1,-1)..(1,1,1), x varying fastest.
    static constexpr std::array<std::array<float, 3>, 8> boxExtents = {
        {{-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {-1, 1, 1}, {1, 1, 1}}};

    // --- Wiring (start-up; tests use them to inject fakes) ---

    // Non-owning; the translator must outlive its registration. Null: every key shows itself.
    static void SetTranslator(const NxTranslator* translator);
    static const NxTranslator* GetTranslator();
    // The clock behind UnixTimeNow, in milliseconds since the epoch (UTC). The player store
    // installs its server time here; an empty function restores the system clock.
    using TimeSource = std::function<std::int64_t()>;
    static void SetTimeSource(TimeSource source);
    // Reads a shipped text resource by name ("Config/badMessage"); nullopt when it does not
    // exist. The default reads the file of that name under the shipped data folder.
    // Installing a loader also forgets the word list loaded so far.
    using ResourceLoader = std::function<std::optional<std::string>(const std::string& name)>;
    static void SetResourceLoader(ResourceLoader loader);
    // Re-seeds the shared pseudo-random generator (RandomString, Shuffle, Random*).
    static void SeedRandom(std::uint32_t seed);
    // Replaces every service at once; {} uninstalls them (before their owner goes).
    static void SetServices(const NxCommonServices& services);
    static const NxCommonServices& GetServices();

    // --- Money ---

    // Whole amount with thousands groups: 1234567 → "1,234,567" (comma ",") or "1.234.567"
    // (any other comma). The fraction is cut off; |money| < 1 and NaN give "0".
    static std::string ConvertStringMoney(double money, std::string_view comma = ",");
    // Parses the text as a number (surrounding blanks, a sign, "," group separators and a
    // "." fraction allowed), then formats it with ",". Throws when it is not a number.
    static std::string ConvertStringMoney(std::string_view money);
    // Short amount with K/M/B: 1234 → "1.23K", 12345 → "12.3K", 1500000 → "1.5M"; at most
    // maxLength digits. The decimal separator is always ".".
    static std::string ConvertSubMoneyString(double money, int maxLength = 3, bool space = false);
    static std::string ConvertStringMoneyToNormalString(std::string_view money);
    // Digits only, parsed; 0 on any failure ("1.0.5" → 105, eleven nines → 0).
    static std::int32_t ConvertStringMoneyToNumber(std::string_view money);
    static double ConvertStringMoneyToDouble(std::string_view money);
    // Dotted version comparison, numeric part by part ("1.2.10" > "1.3.0" is false; missing
    // parts count as 0, so "1.2" == "1.2.0"). Each part uses its leading digits; a part
    // without digits counts as 0. Returns -1, 0 or 1.
    static int CompareVersion(std::string_view a, std::string_view b);

    // --- Time ---

    // "mm:ss" without an hours field: 5 → "00:05", 3600 → "60:00". Negative counts as 0.
    static std::string ConvertIntegerToTime(int time);
    // Worded duration from the terms SECOND(S), MINUTE(S), HOUR(S), lower-cased:
    // 3725 → "1 hour 2 minutes 5 seconds". `translator` overrides the registered one.
    // Negative counts as 0.
    static std::string ConvertIntegerToTimeString(int seconds, bool onlySeconds = false,
                                                  const NxTranslator* translator = nullptr);
    // Epoch plus ticks milliseconds, in the device's local time. Throws outside years 1..9999.
    static NxDateTime ConvertLongToDateTime(std::int64_t ticks);
    // Whole seconds since the epoch from the installed time source.
    static std::int64_t UnixTimeNow();
    // "/Date(ms)/" → formatted local time. Throws when the number does not parse.
    static std::string FormatStringToStringDateTime(std::string_view formatType, std::string_view jsonDate);
    // Parses a free-form date ("2024-05-01 08:30:00", ISO 8601 with "T", fraction and "Z" or an
    // offset, "2024/05/01", invariant "05/01/2024 8:30 PM"); an explicit offset is converted
    // to local time. Throws when it does not parse.
    static std::string FormatOtherStringToStringDateTime(std::string_view formatType,
                                                         std::string_view jsonDate);
    // Parses date exactly by the custom pattern exactType ("yyyy-MM-dd HH:mm:ss"); throws on
    // any mismatch.
    static std::string FormatExactStringToStringDateTime(std::string_view date, std::string_view exactType,
                                                         std::string_view formatType);
    // Custom date patterns: d dd ddd dddd M MM MMM MMMM y yy yyyy h hh H HH m mm s ss f…
    // F… t tt z zz zzz K, quoted literals, "\" escapes, "%" prefix; single letters are the
    // invariant standard forms (d D t T g G s u o M y).
    static std::string FormatDateTimeToString(const NxDateTime& time, std::string_view formatType);

    // --- Rich text ---

    static std::string FillColorString(std::string_view text, std::string_view codeColor);
    static std::string SetBoldString(std::string_view text);
    static std::string SetItalicsString(std::string_view text);
    static std::string SetSizeString(std::string_view text, float percent);
    static std::string SetSizeItalicsString(std::string_view text, float percent);
    // 0 left, 1 center, 2 right; any other value returns text unchanged.
    static std::string SetAlign(std::string_view text, int align);
    // Every "<br/>" becomes a line feed.
    static std::string StringReplate(std::string_view str);

    // --- Text checks and filtering ---

    // Masks every forbidden word of the shipped list "Config/badMessage" (loaded once) with
    // one "*" per UTF-16 unit, spaces inside the match included. Letters may be spaced out,
    // case is ignored, only whole words match. Returns msg unchanged on any failure.
    static std::string ReplaceBadMessage(std::string_view msg);
    // The same with an explicit word list.
    static std::string ReplaceBadMessage(std::string_view msg, const std::vector<std::string>& words);
    // True when input holds a character of the special set (minus the `ignores` texts) or a
    // double quote. Space is not special.
    static bool HasSpecialChar(std::string_view input, const std::vector<std::string>* ignores = nullptr);
    // True when a web response is not a usable body: empty, or an HTML/XML error document.
    static bool CheckResponseError(std::string_view data);
    static int CountSpecialCharacter(std::string_view data);
    static bool IsEmail(std::string_view inputEmail);
    // Query parameters of every "?k=v" / "&k=v", both URL-unescaped. Throws on a repeated key.
    static std::map<std::string, std::string> GetParamsFromURL(std::string_view uri);
    // True when the last "/"-separated segment contains "default".
    static bool IsAvatarDefault(std::string_view url);
    // Every occurrence of the count units at idxStart replaced by "xxxx"; "" for empty input;
    // unchanged when the range does not fit (or is empty).
    static std::string ConvertStringStar(std::string_view str, int idxStart, int count);
    // First contentLength units and "..." when longer, else unchanged.
    static std::string ConvertEllipseText(std::string_view txtInfo, int contentLength);
    // Every tag "<...>" removed.
    static std::string ConvertStringHTML(std::string_view HTMLText);
    // Digits of s parsed as a number; 0 when empty or on failure.
    static double GetInputFieldNumber(std::string_view s);

    // --- Encoding, hashing, random ---

    // Standard Base64 (RFC 4648, "=" fill) of the bytes; "" for empty input.
    static std::string Base64Encode(std::string_view input);
    // The decoded bytes as UTF-8 text (malformed sequences become U+FFFD); "" when the input
    // is not valid Base64. Blanks and line breaks between groups are ignored.
    static std::string Base64Decode(std::string_view base64EncodedData);
    // Raw bytes; nullopt when not valid Base64.
    static std::optional<std::string> Base64DecodeBytes(std::string_view base64EncodedData);
    // `length` characters of "0-9 A-Z (no W) a-z - . _" from the cryptographic random source.
    // Throws "Expected nonce to have positive length" for length <= 0.
    static std::string GenerateRandomString(int length);
    // `length` characters of A-Z0-9 from the shared generator (not for secrets).
    static std::string RandomString(int length);
    static std::string MD5Encode(std::string_view input);
    // One-time code: the first 4 MD5 bytes as a little-endian int, absolute value, zero-padded
    // and cut to `length` digits. Non-ASCII characters count as "?".
    static std::string MD5OTPDecode(std::string_view input, int length);
    static std::string GenerateSHA256NonceFromRawNonce(std::string_view rawNonce);
    // Base64 of salt(32) | iv(32) | cipher text; key = PBKDF2-HMAC-SHA1(passPhrase, salt, 1000
    // rounds, 32 bytes); Rijndael with a 256-bit block, CBC, PKCS#7. nullopt when the text is
    // malformed or the padding does not check (wrong pass phrase).
    static std::optional<std::string> Decrypt(std::string_view cipherText, std::string_view passPhrase);

    // --- Colours and numbers ---

    // "#RRGGBB[AA]" (optional "#" then "0x"); alpha 1 when absent. Throws
    // "<text> is not a valid color string." otherwise.
    static NxColor ParseColor(std::string_view hexstring);
    static std::optional<NxColor> TryParseColor(std::string_view hexstring);
    // The value cut towards zero, without decimals; non-finite gives "0".
    static std::string ToStringF(double value);
    // In place, a uniform permutation drawn with the shared generator.
    static void Shuffle(std::vector<int>& list);

    // --- Platform facts ---

    static std::string CurrentPlatform() { return "ANDROID"; }
    // Hands a web address to the system browser. Only http(s) addresses are handed on (links
    // come from backend data); false, logged, for anything else or when no browser is installed.
    static bool OpenLink(std::string_view url);
    // The platform's identifier of this installation; "" when no identifier service is installed
    // or it has none.
    static std::string DeviceUniqueIdentifier();
    // The integer after "API-" in an operating-system description, up to the next space; 0
    // when absent. The no-argument form reads this machine's description.
    static int GetSystemVersion(std::string_view osDescription);
    static int GetSystemVersion();

    // --- Pictures ---
    // They run on the main loop: the download is a request of the app's HttpClient (it
    // completes during Poll), a delayed load a task of the Scheduler. Each belongs to the
    // owner it was started on and is dropped, never run, once that owner is gone.

    using PictureCallback = std::function<void(NxTexture2D)>;
    // GET url, decode PNG or JPEG, then action(texture); on any failure (network, HTTP status,
    // undecodable body) action gets an empty texture. Nothing is retried.
    static vx::HttpRequestId DownloadImageFromURL(vx::HttpClient& http, vx::Renderer& renderer,
                                                  std::string url, const vx::Lifetime& owner,
                                                  PictureCallback action);
    // Downloads into image (centre-pivot sprite, opaque white tint), then calls action
    // whether or not it worked. Owned by the image.
    static vx::HttpRequestId LoadImageFromURL(vx::HttpClient& http, vx::Renderer& renderer,
                                              vx::ImageNode& image, std::string url,
                                              std::function<void()> action = {});
    // The same after delay seconds (a task of the scheduler, owned by the image).
    static vx::TaskId LoadImageFromURL(vx::HttpClient& http, vx::Renderer& renderer, vx::Scheduler& scheduler,
                                       vx::ImageNode& image, std::string url, float delay,
                                       std::function<void()> action = {});
    // Through a slot of slots: a sprite already there is shown at once; else, after
    // SLOT_LOAD_DELAY seconds, the picture is downloaded, shown and stored in the slot. action
    // runs when it is shown or has failed. Owned by the image; the slot is filled only while
    // slots lives. A negative index or one beyond NxSpriteSlots::MAX_INDEX fails at once.
    static constexpr float SLOT_LOAD_DELAY = 0.4F;
    static void LoadImageFromURL(vx::HttpClient& http, vx::Renderer& renderer, vx::Scheduler& scheduler,
                                 vx::ImageNode& image, std::string url, NxSpriteSlots& slots, int id,
                                 int index, std::function<void()> action = {});
    // PNG or JPEG bytes into a readable texture; empty when they do not decode.
    static NxTexture2D DecodeTexture2D(vx::Renderer& renderer, std::string_view bytes);
    // Whole texture, pivot at the centre, named sprName when given.
    static NxSprite ConvertTexture2DSprite(const NxTexture2D& texture, std::string sprName = "");
    // Shows a sprite in an image node (texture, source rectangle and pivot).
    static void ShowSprite(vx::ImageNode& image, const NxSprite& sprite);
    // After delay seconds (owned by the image): Base64 → PNG/JPEG → centre-pivot sprite shown in
    // image; setAlpha makes the tint opaque white. Returns false (and leaves the image) when
    // the text is not a picture. The returned task id is 0 when it ran at once.
    static vx::TaskId LoadImageFromBase64(vx::Scheduler& scheduler, vx::Renderer& renderer,
                                          vx::ImageNode& image, std::string base64, bool setAlpha = false,
                                          float delay = 0, std::function<void(bool)> done = {});
    // A new texture of exactly width x height holding the source stretched to fit
    // (bilinear); empty for an empty source or a size below 1.
    static NxTexture2D ResizeTexture2D(vx::Renderer& renderer, const NxTexture2D& texture, int width,
                                       int height);
    // JPEG or PNG of the texture's pixels in Base64; "" for an empty texture.
    static std::string ConvertTexture2DBase64(const NxTexture2D& texture, bool isJPG);
    // Attaches child under parent at local position (0,0), scale 1, and activates it.
    static vx::Node& SetParent(std::unique_ptr<vx::Node> child, vx::Node& parent);

    // --- Display objects ---

    // A copy of templ and its subtree (vx::Node::Clone) attached under parent at the local
    // origin with scale 1, and activated when autoActive (else it keeps the template's flag).
    // Null, logged, when the template holds a node of a class that cannot be copied.
    static vx::Node* CreateDisplayObject(const vx::Node& templ, vx::Node& parent, bool autoActive = true);
    // The same, typed as the template: CreateDisplayObject(rowTemplate, list) gives a RowNode*.
    template <std::derived_from<vx::Node> T>
    static T* CreateDisplayObject(const T& templ, vx::Node& parent, bool autoActive = true) {
        // A copy has exactly the template's class.
        return static_cast<T*>(CreateDisplayObject(static_cast<const vx::Node&>(templ), parent, autoActive));
    }

    // Text styles on the text's shared material (vx::TextMaterial): every text holding the same
    // material changes with it. A text without a material gets a new one of its own. Offsets use
    // the scene's axes (x right, y down); widths and offsets are material units.
    // The face colour multiplies the text's colours; the face softness is not applied.
    static void TextSetFace(vx::TextNode& text, const NxTextFaceSetting& setting);
    // Off: only the outline is switched off (colour and width stay as they were).
    static void TextSetOutline(vx::TextNode& text, const NxTextOutlineSetting& setting);
    static void TextSetUnderlay(vx::TextNode& text, const NxTextUnderlaySetting& setting);

    // Puts a whole tree on one drawing layer: every node at or below root gets this sorting
    // order (vx::Node::SetSortingOrder), so the tree draws above lower layers and below higher
    // ones, in its own tree order.
    static void SetRenderLayer(vx::Node& root, int sortingOrder);
    // The box, in stage pixels, around the rectangles of every image and text at or below root
    // that is active in the hierarchy; nullopt when there is none.
    static std::optional<vx::Rect> CalculateDisplayBounds(const vx::Node& root);
    // Orders toggles by name (ordinal), for lining up the toggles of a group: <0, 0 or >0.
    static int CompareToggle(const vx::Node& a, const vx::Node& b);

    // Fills a drop-down list: its options become items (in reverse when lastFirst), then index is
    // selected, clamped to the list (-1 when it is empty). Works with any list that offers
    // SetOptions(std::vector<std::string>) and SetSelectedIndex(int).
    template <typename Dropdown>
    requires requires(Dropdown& d, std::vector<std::string> v) {
        d.SetOptions(std::move(v));
        d.SetSelectedIndex(0);
    }
    static void FillDropdown(Dropdown& dropdown, std::vector<std::string> items, int index = 0,
                             bool lastFirst = false) {
        if (lastFirst) std::reverse(items.begin(), items.end());
        const int last = static_cast<int>(items.size()) - 1;
        dropdown.SetOptions(std::move(items));
        dropdown.SetSelectedIndex(last < 0 ? -1 : std::clamp(index, 0, last));
    }

    // --- Stored preferences ---
    static void SetPrefsString(vx::Preferences& prefs, std::string_view key, std::string_view value);
    static void SetPrefsFloat(vx::Preferences& prefs, std::string_view key, float value);
    static std::string GetPrefsString(const vx::Preferences& prefs, std::string_view key,
                                      std::string_view fallback = {});
    static float GetPrefsFloat(const vx::Preferences& prefs, std::string_view key, float fallback = 0);
    static void DeletePrefsKey(vx::Preferences& prefs, std::string_view key);

    // --- Small wrappers ---

    static std::string Trim(std::string_view s);
    // Splits by a regular expression; an invalid pattern gives the whole text as one part.
    static std::vector<std::string> Split(std::string_view s, std::string_view pattern);
    static bool Contains(std::string_view subject, std::string_view part, bool upperSubject = false);
    // At most maxLength UTF-16 units, never splitting a character.
    static std::string Truncate(std::string_view s, int maxLength);
    static int Floor(double value);
    // [from, to); from when the range is empty.
    static int RandomInt(int from, int to);
    // [from, to].
    static float RandomFloat(float from, float to);
    // `take` distinct integers out of from, from+1, …, from+count-1, in drawn order.
    static std::vector<int> RandomSubset(int from, int count, int take);
    // Percent-decoding ("%41" → "A"); malformed escapes stay as they are; "+" stays "+".
    static std::string Unescape(std::string_view s);
    // True for empty text or text of white space only.
    static bool IsNullOrWhiteSpace(std::string_view s);
    // Every " " becomes a line feed.
    static std::string SpaceToNewLine(std::string_view s);
    // Replaces the occurrences of key, in order, by values[0], values[1], …; occurrences
    // beyond the values are left.
    static std::string ReplaceKeyByValues(std::string_view s, std::string_view key,
                                          const std::vector<std::string>& values);
    // "KEY: k - Type: string - value: v\n" per entry.
    static std::string DumpMap(const std::map<std::string, std::string>& values);
    static void LogValue(std::string_view name, std::string_view value);
    static void LogValue(std::string_view name, double value);
    // Kept for the class's shape: the desktop build shares through the platform service.
    static void CopyToClipboard(std::string_view) {}
};

}  // namespace NxSdk
