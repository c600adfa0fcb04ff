#include "app/AppOptions.h"

#include <charconv>

namespace vexaquz {
namespace {

template <typename T>
bool ParseNumber(const std::string& text, T& out, T min, T max) {
    T v{};
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || p != text.data() + text.size() || v < min || v > max) return false;
    out = v;
    return true;
}

}  // namespace

const char* AppOptions::Usage() {
    return "usage: vexaquz [options]\n"
           "  --headless          run without a display (offscreen software rendering, virtual clock)\n"
           "  --screenshot FILE   write the last frame as PNG and exit (after 30 frames unless --frames)\n"
           "  --frames N          run N frames, then exit\n"
           "  --data-dir DIR      folder for the game's files (default $XDG_DATA_HOME/vexaquz)\n"
           "  --size WxH          window or offscreen size in pixels (default 450x800, headless 750x1334)\n"
           "  --fps N             target frame rate (default 60)\n"
           "  --notification-data TEXT  start as if opened from a notification carrying TEXT\n"
           "  --link URL          start as if opened from the link URL\n"
           "  --help              show this text\n";
}

std::optional<AppOptions> AppOptions::Parse(const std::vector<std::string>& args, std::string* error) {
    AppOptions o;
    auto fail = [&](const std::string& message) -> std::optional<AppOptions> {
        if (error) *error = message;
        return std::nullopt;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        std::string flag = args[i], value;
        bool inlineValue = false;
        if (size_t eq = flag.find('='); flag.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = flag.substr(eq + 1);
            flag = flag.substr(0, eq);
            inlineValue = true;
        }
        auto needValue = [&]() -> bool {
            if (inlineValue) return !value.empty();
            if (i + 1 >= args.size()) return false;
            value = args[++i];
            return true;
        };
        if (flag == "--headless" && !inlineValue) {
            o.headless = true;
        } else if ((flag == "--help" || flag == "-h") && !inlineValue) {
            o.help = true;
        } else if (flag == "--screenshot") {
            if (!needValue()) return fail("--screenshot needs a file name");
            o.screenshot = value;
        } else if (flag == "--frames") {
            uint64_t n = 0;
            if (!needValue() || !ParseNumber<uint64_t>(value, n, 1, 100'000'000))
                return fail("--frames needs a whole number of frames (1 or more)");
            o.frames = n;
        } else if (flag == "--data-dir") {
            if (!needValue()) return fail("--data-dir needs a folder");
            o.dataDir = std::filesystem::path(value);
        } else if (flag == "--size") {
            size_t x = needValue() ? value.find('x') : std::string::npos;
            if (x == std::string::npos || !ParseNumber(value.substr(0, x), o.width, 16, 8192) ||
                !ParseNumber(value.substr(x + 1), o.height, 16, 8192))
                return fail("--size needs WIDTHxHEIGHT in pixels, e.g. 750x1334");
        } else if (flag == "--fps") {
            if (!needValue() || !ParseNumber(value, o.fps, 1, 240))
                return fail("--fps needs a rate from 1 to 240");
        } else if (flag == "--notification-data") {
            if (!needValue() || value.empty()) return fail("--notification-data needs the payload text");
            o.notificationData = value;
        } else if (flag == "--link") {
            if (!needValue() || value.empty()) return fail("--link needs a URL");
            o.link = value;
        } else {
            return fail("unknown option '" + args[i] + "'");
        }
    }
    return o;
}

}  // namespace vexaquz
