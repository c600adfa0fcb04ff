/*
 * Builds and reads links purely as text; no request is sent. GetActionLink writes the action type
 * and parameter into the "data" value and ParseActionLink takes them apart again, so a change of
 * format has to be made in both. Storage links are joined piece by piece through AppendSegments.
 * The overloads without a configuration look it up in the DatabaseManager instance on each call
 * and fall back to empty values when there is none.
 */
#include "shell/GameLinks.h"

#include <array>

#include "assets/NxLanguage.h"
#include "backend/DatabaseManager.h"
#include "backend/SGameConfig.h"
#include "runtime/HttpClient.h"
#include "runtime/JsonRecord.h"

namespace vexaquz {

namespace {

constexpr std::int32_t ACTION_NONE = -1;
constexpr std::int32_t ACTION_NORMAL = 1;

constexpr std::array<std::string_view, 5> GENERATED_NAME_PREFIXES = {"guest_", "fb_", "apple_", "plus_",
                                                                     "ol_"};

// Appends the segments of `path` to `out`, each after one "/", encoded; empty, "." and ".."
// segments go.
void AppendSegments(std::string& out, std::string_view path) {
    while (!path.empty()) {
        size_t at = path.find('/');
        std::string_view segment = path.substr(0, at);
        path = at == std::string_view::npos ? std::string_view() : path.substr(at + 1);
        // Dropped segments are skipped, not resolved: with "x" in `out`, the path "a//../b" gives
        // "x/a/b", so ".." does not remove the "a" before it.
        if (segment.empty() || segment == "." || segment == "..") continue;
        if (!out.empty() && out.back() != '/') out.push_back('/');
        out += vx::HttpClient::EncodeQueryValue(segment);
    }
}

// Returns -1 for a character that is not a hex digit, which is how PercentDecode tells a real
// escape from a stray "%".
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "%XY" sequences decoded; a "+" stays a "+" (it separates the action from its parameter).
std::string PercentDecode(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Both digits must be present and valid; otherwise the "%" is copied as it stands, as in
        // "50%" or "%zz". "%2B" becomes 2 * 16 + 11 = 43, a "+".
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
            HexValue(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
            // Stepping over the digits keeps decoding to a single pass: "%2541" ends as "%41", not
            // "A".
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// The pointer leads into the store itself, so it is used at once and not kept; null means there is
// no store.
const SGameConfig* StoreConfig() {
    DatabaseManager* store = DatabaseManager::Instance();
    return store ? &store->_gameConfig : nullptr;
}

}  // namespace

std::string GameLinks::GetActionLink(std::string_view param, std::int32_t actionType,
                                     const SGameConfig& config) {
    if (actionType == ACTION_NONE || actionType == ACTION_NORMAL) return config.linkWebsite;
    return config.linkWebsite + "?data=" + std::to_string(actionType) + "+" +
           vx::HttpClient::EncodeQueryValue(param);
}

std::string GameLinks::GetActionLink(std::string_view param, std::int32_t actionType) {
    const SGameConfig* config = StoreConfig();
    return GetActionLink(param, actionType, config ? *config : SGameConfig{});
}

std::optional<GameAction> GameLinks::ParseActionLink(std::string_view link) {
    link = link.substr(0, link.find('#'));
    size_t query = link.find('?');
    if (query == std::string_view::npos) return std::nullopt;
    std::string_view rest = link.substr(query + 1);
    while (!rest.empty()) {
        size_t amp = rest.find('&');
        std::string_view pair = rest.substr(0, amp);
        rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
        // The match is at the start of the pair, so "xdata=" is passed over. The first "data" pair
        // decides the result, even when its type does not parse.
        if (!pair.starts_with("data=")) continue;
        const std::string value = PercentDecode(pair.substr(5));
        // Splitting after decoding works because the type is written first and holds no "+":
        // "5+a%2Bb" decodes to "5+a+b" and yields action 5 with the parameter "a+b". Without a
        // separator the whole value is the type and the parameter is empty.
        size_t sep = value.find_first_of("+ ");
        auto type = vx::ParseIntegerText<std::int32_t>(std::string_view(value).substr(0, sep));
        if (!type) return std::nullopt;
        return GameAction{*type, sep == std::string::npos ? std::string() : value.substr(sep + 1)};
    }
    return std::nullopt;
}

std::string GameLinks::GetStorageLink(std::string_view folderName, std::string_view filename,
                                      std::string_view storageLink, std::string_view languageCode) {
    std::string link(storageLink);
    while (!link.empty() && link.back() == '/')
        link.pop_back();
    AppendSegments(link, folderName);
    // An empty language code adds nothing, not even a slash, so folder and file name then follow
    // each other directly.
    AppendSegments(link, languageCode);
    AppendSegments(link, filename);
    return link;
}

std::string GameLinks::GetStorageLink(std::string_view folderName, std::string_view filename) {
    const SGameConfig* config = StoreConfig();
    return GetStorageLink(folderName, filename, config ? config->storageLink : std::string(),
                          NxSdk::NxLanguage::GetLanguageCodeForLink());
}

bool GameLinks::AllowRename(std::string_view curName) {
    // The test is case-sensitive and looks only at the start: "guest_12" matches, "Guest_12" and
    // "my_fb_1" do not.
    for (std::string_view prefix : GENERATED_NAME_PREFIXES)
        if (curName.starts_with(prefix)) return true;
    return false;
}

}  // namespace vexaquz
