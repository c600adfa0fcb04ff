/*
 * Holds the one state object behind the class and the methods that read or change it, along with
 * colour parsing, random draws and platform queries. The state is built on first use with a loader
 * for shipped files, and the setters replace its parts later. Services and the translator are kept
 * as plain pointers, so their owners must keep them alive while they are installed. The
 * non-cryptographic draws share one generator, which makes their order part of any seeded
 * sequence. No lock guards the state here.
 */
#include <sys/utsname.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "common/NxCommon.h"
#include "common/NxCommonState.h"
#include "runtime/InstallLayout.h"
#include "runtime/Log.h"
#include "runtime/services/Browser.h"
#include "runtime/services/DeviceIdentifier.h"

// The class's state and wiring, colours, the shared generator and platform facts.

namespace NxSdk {

namespace detail {

namespace {

std::optional<std::string> ReadShippedFile(const std::string& name) {
    // Names are resource names chosen by the code, never by outside input; still refuse to
    // climb out of the data folder.
    if (name.empty() || name.front() == '/' || name.find("..") != std::string::npos) return std::nullopt;
    std::ifstream in(vx::ThisInstall().dataRoot / name, std::ios::binary);
    if (!in) return std::nullopt;
    // Copies the bytes unchanged. An empty file gives an empty string, while nullopt stands for a
    // refused name, a file that does not open or a read error.
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return text.str();
}

}  // namespace

NxCommonState& CommonState() {
    // The default loader is set inside the initialiser, so no caller can see the state without
    // one.
    static NxCommonState state = [] {
        NxCommonState s;
        s.resourceLoader = ReadShippedFile;
        return s;
    }();
    return state;
}

}  // namespace detail

void NxCommon::SetTranslator(const NxTranslator* translator) {
    detail::CommonState().translator = translator;
}

const NxTranslator* NxCommon::GetTranslator() {
    return detail::CommonState().translator;
}

void NxCommon::SetTimeSource(TimeSource source) {
    detail::CommonState().timeSource = std::move(source);
}

void NxCommon::SetResourceLoader(ResourceLoader loader) {
    auto& state = detail::CommonState();
    // An empty loader brings the shipped-file reader back, so resourceLoader stays callable.
    // badMessages is reset in the same step as the loader changes.
    state.resourceLoader = loader ? std::move(loader) : ResourceLoader(detail::ReadShippedFile);
    state.badMessages.reset();
}

void NxCommon::SeedRandom(std::uint32_t seed) {
    detail::CommonState().random.seed(seed);
}

// Clears reportedNoCodec as well, so that flag starts afresh with the new set of services.
void NxCommon::SetServices(const NxCommonServices& services) {
    auto& state = detail::CommonState();
    state.services = services;
    state.reportedNoCodec = false;
}

const NxCommonServices& NxCommon::GetServices() {
    return detail::CommonState().services;
}

// False covers a refused address, a missing browser and a browser that reports failure; only the
// first two are logged here.
bool NxCommon::OpenLink(std::string_view url) {
    // Links come from backend and notification data: a file:, javascript: or app scheme must
    // never reach the system. The address itself is not logged (it may carry a token).
    if (!vx::IsWebUrl(url)) {
        vx::LogWarning("NxCommon", "refused to open a link that is not an http(s) address");
        return false;
    }
    vx::Browser* browser = detail::CommonState().services.browser;
    if (browser == nullptr) {
        vx::LogWarning("NxCommon", "no browser installed: link not opened");
        return false;
    }
    return browser->OpenUrl(std::string(url));
}

std::string NxCommon::DeviceUniqueIdentifier() {
    vx::DeviceIdentifier* ids = detail::CommonState().services.deviceIdentifier;
    if (ids == nullptr) {
        vx::LogWarning("NxCommon", "no device identifier installed");
        return "";
    }
    return ids->DeviceId();
}

// Takes RRGGBB or RRGGBBAA, after an optional "#" and then an optional lower-case "0x". "#FF8000"
// gives 1, 128 / 255 (about 0.502) and 0, with alpha left at 1.
std::optional<NxColor> NxCommon::TryParseColor(std::string_view hexstring) {
    std::string_view hex = hexstring;
    if (hex.starts_with('#')) hex.remove_prefix(1);
    if (hex.starts_with("0x")) hex.remove_prefix(2);
    if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
    float channels[4] = {0, 0, 0, 1};
    for (std::size_t i = 0; i < hex.size() / 2; ++i) {
        unsigned value = 0;
        const char* first = hex.data() + 2 * i;
        const auto res = std::from_chars(first, first + 2, value, 16);
        // The end pointer matters: "1G" parses as 1 without an error but stops after one
        // character.
        if (res.ec != std::errc() || res.ptr != first + 2) return std::nullopt;
        channels[i] = static_cast<float>(value) / 255.0F;
    }
    return NxColor{channels[0], channels[1], channels[2], channels[3]};
}

NxColor NxCommon::ParseColor(std::string_view hexstring) {
    if (auto color = TryParseColor(hexstring)) return *color;
    throw std::invalid_argument(std::string(hexstring) + " is not a valid color string.");
}

// Uses the seedable generator, so the text repeats after the same SeedRandom call;
// GenerateRandomString draws from OpenSSL instead. A length of zero or less gives "".
std::string NxCommon::RandomString(int length) {
    static constexpr std::string_view CHARS = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string out;
    if (length <= 0) return out;
    std::uniform_int_distribution<std::size_t> pick(0, CHARS.size() - 1);
    auto& random = detail::CommonState().random;
    for (int i = 0; i < length; ++i)
        out.push_back(CHARS[pick(random)]);
    return out;
}

void NxCommon::Shuffle(std::vector<int>& list) {
    auto& random = detail::CommonState().random;
    std::vector<int> rest = list;
    std::vector<int> order;
    order.reserve(rest.size());
    // Draws without replacement until nothing is left. For 1, 2, 3 the picks 1, 0, 0 take 2, then
    // 1, then 3. Each erase moves the tail, so the cost grows with the square of the length.
    while (!rest.empty()) {
        std::uniform_int_distribution<std::size_t> pick(0, rest.size() - 1);
        const std::size_t at = pick(random);
        order.push_back(rest[at]);
        rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(at));
    }
    list = std::move(order);
}

// The upper end is excluded: (1, 7) gives 1 to 6. An empty or reversed range returns from without
// a draw.
int NxCommon::RandomInt(int from, int to) {
    if (to <= from) return from;
    std::uniform_int_distribution<long long> pick(from, static_cast<long long>(to) - 1);
    return static_cast<int>(pick(detail::CommonState().random));
}

float NxCommon::RandomFloat(float from, float to) {
    // Written as a negation so that a NaN bound ends here as well.
    if (!(to > from)) return from;
    std::uniform_real_distribution<float> pick(from, to);
    // Rounding can carry a draw up to the upper bound, so the result is capped there and may equal
    // it.
    return std::min(pick(detail::CommonState().random), to);
}

std::vector<int> NxCommon::RandomSubset(int from, int count, int take) {
    std::vector<int> pool;
    for (int i = 0; i < count; ++i)
        pool.push_back(from + i);
    // A negative count leaves the pool empty, and take then becomes 0.
    take = std::clamp(take, 0, static_cast<int>(pool.size()));
    auto& random = detail::CommonState().random;
    // Partial Fisher-Yates: the first `take` slots end up a uniform draw without repeats.
    for (int i = 0; i < take; ++i) {
        // The range starts at i so that a value may stay in place. From 10 to 14 with take 2,
        // picks 3 and 3 swap 13 and then 10 to the front, giving 13, 10.
        std::uniform_int_distribution<int> pick(i, static_cast<int>(pool.size()) - 1);
        std::swap(pool[static_cast<std::size_t>(i)], pool[static_cast<std::size_t>(pick(random))]);
    }
    pool.resize(static_cast<std::size_t>(take));
    return pool;
}

// Reads the number between "API-" and the next space: "API-33 (x)" gives 33. A missing mark, or
// other characters attached to the number as in "API-33)", gives 0.
int NxCommon::GetSystemVersion(std::string_view osDescription) {
    const std::size_t at = osDescription.find("API-");
    if (at == std::string_view::npos) return 0;
    std::string_view rest = osDescription.substr(at + 4);
    rest = rest.substr(0, rest.find(' '));
    int value = 0;
    const auto res = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    return (res.ec == std::errc() && res.ptr == rest.data() + rest.size()) ? value : 0;
}

int NxCommon::GetSystemVersion() {
    utsname name{};
    if (uname(&name) != 0) return 0;
    return GetSystemVersion(std::string(name.sysname) + " " + name.release + " " + name.version);
}

}  // namespace NxSdk
