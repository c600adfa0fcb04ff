/*
 * Turns the command line, the environment and a JSON file into one set of checked options. Parse
 * reads the flags alone and touches no file; Resolve then fills what is still unset, first the
 * token from the environment and then the file's settings through ApplyConfig. Precedence rests on
 * that order, because each later source writes only into fields that are still empty. Errors come
 * back as text through a pointer that may be null, and the first one stops the work.
 */
#include "app/AppOptions.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "runtime/FileIo.h"
#include "runtime/JsonRecord.h"
#include "runtime/services/Browser.h"

namespace vexaquz {
namespace {

// The whole text must be the number: from_chars stops at the first character it cannot use, so
// "12x" fails the end test, as do a leading blank or plus sign. Overflow is reported through ec.
// On failure `out` keeps its old value.
template <typename T>
bool ParseNumber(const std::string& text, T& out, T min, T max) {
    T v{};
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || p != text.data() + text.size() || v < min || v > max) return false;
    out = v;
    return true;
}

// Splits at the first 'x', so "450x800x2" fails because "800x2" is no number. Both sides must lie
// in 16..8192, and neither output is written unless both pass.
bool ParseSize(const std::string& value, int& width, int& height) {
    size_t x = value.find('x');
    int w = 0, h = 0;
    if (x == std::string::npos || !ParseNumber(value.substr(0, x), w, 16, 8192) ||
        !ParseNumber(value.substr(x + 1), h, 16, 8192))
        return false;
    width = w;
    height = h;
    return true;
}

bool ParseSeconds(const std::string& text, double& out) {
    // from_chars also reads "inf" and "nan". NaN would slip through both range comparisons, since
    // they are false for it, so the finite test is needed.
    double v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || p != text.data() + text.size() || !std::isfinite(v) || v <= 0 || v > 86400)
        return false;
    out = v;
    return true;
}

// Language codes are short tags such as "vi" or "zh-CN".
bool PlausibleLanguageCode(const std::string& code) {
    // Spelled-out ASCII ranges keep the result independent of the process locale. This checks only
    // the form; App::Run refuses a well-formed code that the game does not know.
    return !code.empty() && code.size() <= 16 && std::all_of(code.begin(), code.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '_';
    });
}

constexpr size_t CONFIG_LIMIT = 64 * 1024;

}  // namespace

// Written by hand: a flag added to Parse, a changed SCREENSHOT_FRAMES or a new exit code in App
// must be repeated here.
const char* AppOptions::Usage() {
    return "usage: vexaquz [options]\n"
           "Deployment (defaults point at a local vexaquz-server on 127.0.0.1:8640):\n"
           "  --config FILE           JSON settings: versionUrl, analysisUrl, analysisToken, dataDir,\n"
           "                          size, lang (flags win over the file)\n"
           "  --version-url URL       address of the version document\n"
           "  --analysis-url URL      address of the analysis service (ends in /analysis/xiangqi/)\n"
           "  --analysis-token T      token of the analysis service; other users can read a command\n"
           "                          line: prefer the config file (mode 600) or VEXAQUZ_ANALYSIS_TOKEN\n"
           "  --data-dir DIR          folder for the game's files (default $XDG_DATA_HOME/vexaquz)\n"
           "  --size WxH              window or offscreen size in pixels (default 450x800, headless "
           "750x1334)\n"
           "  --lang CODE             language: vi, en, zh-CN, zh-TW (remembered like a choice in the game)\n"
           "Running:\n"
           "  --headless              run without a display (offscreen software rendering)\n"
           "  --screenshot FILE       write the last frame as PNG (after 30 frames unless --frames,\n"
           "                          --exit-on-scene or --timeout ends the run)\n"
           "  --frames N              run N frames as fast as possible, then exit\n"
           "  --exit-on-scene NAME    exit 0 once scene NAME (e.g. MainGame) has loaded; exit 3 when\n"
           "                          start-up stops at a popup, after printing its title and text\n"
           "  --exit-on-layer KEY     exit 0 once layer KEY (e.g. LMainMenu) is open\n"
           "  --script FILE           play a script of taps, typing and checks (see the README); exit 5\n"
           "                          at its first failing step\n"
           "  --timeout S             exit 4 after S seconds of real time\n"
           "  --fps N                 target frame rate (default: chosen for the device's memory)\n"
           "  --notification-data TEXT  start as if opened from a notification carrying TEXT\n"
           "  --link URL              start as if opened from the link URL\n"
           "  --help                  show this text\n"
           "Exit codes: 0 done, 1 failure, 2 bad usage or no display, 3 stopped at a popup, 4 timed out,\n"
           "5 a script step failed.\n";
}

// ApplyConfig refuses any name that is not in this list. A name added here also needs a branch
// there, or the setting would be accepted and ignored.
const std::vector<std::string>& AppOptions::ConfigMembers() {
    static const std::vector<std::string> members = {"versionUrl", "analysisUrl", "analysisToken",
                                                     "dataDir",    "size",        "lang"};
    return members;
}

std::string AppOptions::AnalysisAuthorization() const {
    if (!analysisToken || analysisToken->empty()) return {};
    // rfind from position 0 is a starts-with test. A token given as "Bearer abc" is passed on
    // unchanged and "abc" becomes "Bearer abc", so the prefix is not doubled. The test is
    // case-sensitive.
    if (analysisToken->rfind("Bearer ", 0) == 0) return *analysisToken;
    return "Bearer " + *analysisToken;
}

// Reads left to right and stops at the first bad flag. When a flag is repeated, the last value
// stands.
std::optional<AppOptions> AppOptions::Parse(const std::vector<std::string>& args, std::string* error) {
    AppOptions o;
    auto fail = [&](const std::string& message) -> std::optional<AppOptions> {
        if (error) *error = message;
        return std::nullopt;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        std::string flag = args[i], value;
        bool inlineValue = false;
        // Only arguments that begin with "--" are split, and only at the first '=', so
        // "--link=x?a=b" yields the value "x?a=b".
        if (size_t eq = flag.find('='); flag.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = flag.substr(eq + 1);
            flag = flag.substr(0, eq);
            inlineValue = true;
        }
        // Takes the text after '=' or else consumes the next argument by advancing i, so a branch
        // must call it only once. The next argument is taken as it stands, even if it begins with
        // dashes. An empty value counts as missing.
        auto needValue = [&]() -> bool {
            if (inlineValue) return !value.empty();
            if (i + 1 >= args.size()) return false;
            value = args[++i];
            return !value.empty();
        };
        // Switches take no value: "--headless=1" matches no branch and ends up as an unknown
        // option.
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
            if (!needValue() || !ParseSize(value, o.width, o.height))
                return fail("--size needs WIDTHxHEIGHT in pixels, e.g. 750x1334");
        } else if (flag == "--fps") {
            int fps = 0;
            if (!needValue() || !ParseNumber(value, fps, 1, 240))
                return fail("--fps needs a rate from 1 to 240");
            o.fps = fps;
        } else if (flag == "--notification-data") {
            if (!needValue()) return fail("--notification-data needs the payload text");
            o.notificationData = value;
        } else if (flag == "--link") {
            if (!needValue()) return fail("--link needs a URL");
            o.link = value;
        } else if (flag == "--config") {
            if (!needValue()) return fail("--config needs a file");
            o.configFile = std::filesystem::path(value);
        } else if (flag == "--version-url") {
            if (!needValue()) return fail("--version-url needs an address");
            o.versionUrl = value;
        } else if (flag == "--analysis-url") {
            if (!needValue()) return fail("--analysis-url needs an address");
            o.analysisUrl = value;
        } else if (flag == "--analysis-token") {
            if (!needValue()) return fail("--analysis-token needs the token");
            o.analysisToken = value;
        } else if (flag == "--lang") {
            if (!needValue() || !PlausibleLanguageCode(value))
                return fail("--lang needs a language code, e.g. en");
            o.lang = value;
        } else if (flag == "--exit-on-scene") {
            if (!needValue()) return fail("--exit-on-scene needs a scene name, e.g. MainGame");
            o.exitOnScene = value;
        } else if (flag == "--exit-on-layer") {
            if (!needValue()) return fail("--exit-on-layer needs a layer key, e.g. LMainMenu");
            o.exitOnLayer = value;
        } else if (flag == "--script") {
            if (!needValue()) return fail("--script needs a script file");
            o.script = std::filesystem::path(value);
        } else if (flag == "--timeout") {
            double s = 0;
            if (!needValue() || !ParseSeconds(value, s))
                return fail("--timeout needs a number of seconds (up to 86400)");
            o.timeoutSeconds = s;
        } else {
            // Quotes args[i] rather than `flag`, so the message shows the argument as typed, with
            // any "=value" part. No value has been consumed on this path, so i still points at it.
            return fail("unknown option '" + args[i] + "'");
        }
    }
    return o;
}

// Writes only into unset fields, which is how flags and the environment win over the file. A
// failure can leave settings applied from members read before the bad one, so the object should
// not be used after false.
bool AppOptions::ApplyConfig(const std::string& text, std::string* error) {
    auto fail = [&](const std::string& message) {
        if (error) *error = message;
        return false;
    };
    vx::JsonResult<vx::Json> doc = vx::ParseJson(text);
    if (!doc) return fail(doc.error);
    if (!doc->is_object()) return fail("expected a JSON object of settings");
    const auto& members = ConfigMembers();
    for (const auto& [key, value] : doc->items()) {
        // An unknown name is an error, so a misspelt setting is reported instead of silently
        // leaving its default in force.
        if (std::find(members.begin(), members.end(), key) == members.end())
            return fail("unknown setting '" + key + "'");
        // Null and, below, empty text mean "not set", so a file may list every member and leave
        // some blank for the defaults.
        if (value.is_null()) continue;
        if (!value.is_string()) return fail("setting '" + key + "' must be text");
        std::string v = value.get<std::string>();
        if (v.empty()) continue;
        if (key == "versionUrl") {
            if (!versionUrl) versionUrl = v;
        } else if (key == "analysisUrl") {
            if (!analysisUrl) analysisUrl = v;
        } else if (key == "analysisToken") {
            if (!analysisToken) analysisToken = v;
        } else if (key == "dataDir") {
            if (!dataDir) dataDir = std::filesystem::path(v);
        } else if (key == "size") {
            int w = 0, h = 0;
            // Checked even when a flag has already set the size, so a malformed file is refused
            // regardless of the flags; 'lang' is treated the same way.
            if (!ParseSize(v, w, h)) return fail("setting 'size' needs WIDTHxHEIGHT in pixels");
            // A width of 0 stands for unset. Width and height are taken as a pair, so a flag's
            // width is never mixed with the file's height.
            if (width == 0) width = w, height = h;
        } else if (key == "lang") {
            if (!PlausibleLanguageCode(v)) return fail("setting 'lang' needs a language code");
            if (!lang) lang = v;
        }
    }
    return true;
}

bool AppOptions::Resolve(const GetEnv& getenv, std::string* error, std::string* warning) {
    auto fail = [&](const std::string& message) {
        if (error) *error = message;
        return false;
    };
    // Runs before the file is read, which places the environment between the flags and the file.
    // An empty `getenv` function skips the lookup, and a variable set to empty text counts as
    // absent.
    if (!analysisToken && getenv) {
        if (const char* token = getenv(TOKEN_ENV); token && *token) analysisToken = std::string(token);
    }
    if (configFile) {
        // Remembers whether a flag or the environment gave the token. The warning below is only
        // for a token that came from the file itself.
        const bool tokenBefore = analysisToken.has_value();
        vx::FileReadResult file = vx::ReadFile(*configFile, CONFIG_LIMIT);
        if (!file)
            return fail("cannot read the config file '" + configFile->string() +
                        "': " + (file.missing ? std::string("no such file") : file.error));
        std::string why;
        // Tells a folder given by flag from one given in the file. The flag's relative path is
        // left alone, while "data" in conf/game.json becomes conf/data.
        const bool hadDataDir = dataDir.has_value();
        if (!ApplyConfig(*file.data, &why)) return fail("config file '" + configFile->string() + "': " + why);
        // A relative folder in the file means one next to the file.
        if (!hadDataDir && dataDir && dataDir->is_relative()) dataDir = configFile->parent_path() / *dataDir;
        struct stat st {};
        // The mask 077 covers every group and other permission bit: mode 600 leaves 0 and stays
        // quiet, mode 640 leaves 040 and warns. If stat fails there is no warning, and in no case
        // does this stop the run.
        if (!tokenBefore && analysisToken && warning && ::stat(configFile->c_str(), &st) == 0 &&
            (st.st_mode & 077) != 0)
            *warning = "the config file '" + configFile->string() +
                       "' holds the analysis token but other users may read it; chmod 600 it";
    }
    // Checks the addresses that will be used, defaults included, after all sources have been
    // merged. The message names the flag even when the address came from the file.
    for (const auto& [name, url] :
         {std::pair{"--version-url", VersionUrl()}, {"--analysis-url", AnalysisUrl()}})
        if (!vx::IsWebUrl(url)) return fail(std::string(name) + " must be an http:// or https:// address");
    // Supplies the final slash that the usage text asks for, so an address ending in "/xiangqi"
    // becomes "/xiangqi/". Calling back() needs non-empty text; Parse and ApplyConfig both keep
    // empty values out. The default already ends in a slash and is not touched.
    if (analysisUrl && analysisUrl->back() != '/') *analysisUrl += '/';
    return true;
}

}  // namespace vexaquz
