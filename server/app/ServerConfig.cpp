/*
 * Builds the server's settings in layers, each overwriting the one before: defaults that depend on
 * the machine, the config file, the environment's secret, then the command-line flags. Range
 * checks run last, over the merged result, because the file's numbers are stored without any. Each
 * failing step puts a message for the user into the error string and ends the load with false. The
 * analysis secret is settled by a separate call, which needs the finished configuration because
 * its fallback file lives in the data folder.
 */
#include "app/ServerConfig.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/Crypto.h"
#include "app/FileUtil.h"
#include "runtime/InstallLayout.h"

namespace vexaquz::server {

namespace {

std::string DefaultDataDir() {
    // A variable that is set but empty counts as unset. With neither variable usable, the result
    // is a folder relative to the working directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::string(xdg) + "/vexaquz-server";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/vexaquz-server";
    return "vexaquz-server-data";
}

// Accepts a decimal number only if it fills the whole text and lies within lo..hi, both included.
// On failure out keeps its old value.
bool ParseInt(const std::string& s, long long lo, long long hi, long long& out) {
    // strtoll reads empty text as 0 without an error, so it has to be refused up front.
    if (s.empty()) return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would refuse a good number.
    errno = 0;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    // The end pointer stops at the first character that is not part of the number, which refuses
    // both "12x" and "abc".
    if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
    out = v;
    return true;
}

// Reads the config file; unknown members are refused so a typo does not pass silently.
bool ApplyFile(const std::string& path, ServerConfig& c, std::string& error) {
    const auto text = ReadWholeFile(path);
    if (!text) {
        error = "cannot read config file " + path;
        return false;
    }
    // Parse errors, members of the wrong type and the throws below all end in the one handler,
    // which adds the file's path. Members stored before the throw stay in c, so the caller must
    // give up on a failure.
    try {
        const auto j = nlohmann::json::parse(*text);
        if (!j.is_object()) throw std::runtime_error("not a JSON object");
        for (const auto& [key, v] : j.items()) {
            if (key == "host")
                c.host = v.get<std::string>();
            else if (key == "port")
                c.port = v.get<int>();
            else if (key == "dataDir")
                c.dataDir = v.get<std::string>();
            else if (key == "seedDir")
                c.seedDir = v.get<std::string>();
            else if (key == "puzzleFile")
                c.puzzleFile = v.get<std::string>();
            else if (key == "storageDir")
                c.storageDir = v.get<std::string>();
            else if (key == "publicUrl")
                c.publicUrl = v.get<std::string>();
            else if (key == "analysisSecret")
                c.analysisSecret = v.get<std::string>();
            else if (key == "analysisTimeCapMs")
                c.analysisTimeCapMs = v.get<int>();
            else if (key == "tzOffset") {
                // A JSON number is turned into text first, so 420 and "+07:00" take the same
                // parser and both give 25200 seconds.
                const auto off =
                    ParseTzOffset(v.is_string() ? v.get<std::string>() : std::to_string(v.get<int>()));
                if (!off) throw std::runtime_error("bad tzOffset");
                c.tzOffsetSeconds = *off;
            } else if (key == "clockShift") {
                c.clockShiftSeconds = v.get<int64_t>();
            } else if (key == "workers")
                c.workers = v.get<int>();
            else if (key == "maxBodyBytes")
                c.maxBodyBytes = v.get<size_t>();
            else if (key == "headerTimeoutSeconds")
                c.headerTimeoutSeconds = v.get<int>();
            else if (key == "keepAliveSeconds")
                c.keepAliveSeconds = v.get<int>();
            else if (key == "connectionsPerAddress")
                c.connectionsPerAddress = v.get<int>();
            else if (key == "tokenDays")
                c.tokenDays = v.get<int>();
            else if (key == "passwordIterations")
                c.passwordIterations = v.get<int>();
            else if (key == "signInFailuresPerAccount")
                c.signInFailuresPerAccount = v.get<int>();
            else if (key == "signInFailuresPerAddress")
                c.signInFailuresPerAddress = v.get<int>();
            else if (key == "signInWindowSeconds")
                c.signInWindowSeconds = v.get<int>();
            else if (key == "appVersion")
                c.appVersion = v.get<std::string>();
            else if (key == "storeLink")
                c.storeLink = v.get<std::string>();
            else if (key == "adsLink")
                c.adsLink = v.get<std::string>();
            else if (key == "maintain")
                c.maintain = v.get<std::string>();
            else if (key == "isAds")
                c.isAds = v.get<bool>();
            else if (key == "socialVerifyUrl")
                c.socialVerifyUrl = v.get<std::string>();
            else if (key == "sendMail")
                c.sendMail = v.get<std::string>();
            else if (key == "testAnswers")
                c.testAnswers = v.get<bool>();
            else
                throw std::runtime_error("unknown member \"" + key + "\"");
        }
    } catch (const std::exception& e) {
        error = "config file " + path + ": " + e.what();
        return false;
    }
    return true;
}

// Reports the first broken rule only. Success is read from error being empty, so the caller must
// pass it in empty: a leftover message would count as a failure.
bool Validate(const ServerConfig& c, std::string& error) {
    if (c.port < 0 || c.port > 65535)
        error = "port must be 0..65535";
    else if (c.workers < 1 || c.workers > 1024)
        error = "workers must be 1..1024";
    else if (c.passwordIterations < 1000)
        error = "passwordIterations must be at least 1000";
    else if (c.tokenDays < 1)
        error = "tokenDays must be at least 1";
    else if (c.analysisTimeCapMs < 1)
        error = "analysisTimeCapMs must be positive";
    else if (c.maxBodyBytes < 1024)
        error = "maxBodyBytes must be at least 1024";
    else if (c.headerTimeoutSeconds < 1 || c.keepAliveSeconds < 1 || c.connectionsPerAddress < 1)
        error = "headerTimeoutSeconds, keepAliveSeconds and connectionsPerAddress must be positive";
    return error.empty();
}

}  // namespace

std::optional<int> ParseTzOffset(const std::string& text) {
    if (text.empty()) return std::nullopt;
    // Text without a sign is a count of minutes: "420" becomes 420 * 60 = 25200 seconds.
    if (text[0] != '+' && text[0] != '-') {
        long long minutes;
        if (!ParseInt(text, -14 * 60, 14 * 60, minutes)) return std::nullopt;
        return static_cast<int>(minutes * 60);
    }
    std::string digits;
    // A colon is skipped only at index 3, right after the sign and two hour digits. So "+07:00"
    // leaves "0700", while "+7:00" is refused at its colon.
    for (size_t i = 1; i < text.size(); ++i) {
        if (text[i] == ':' && i == 3) continue;
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        digits.push_back(text[i]);
    }
    // Two digits are hours alone, four are hours and minutes. As only digits were collected, the
    // stoi calls below cannot throw.
    if (digits.size() != 4 && digits.size() != 2) return std::nullopt;
    const int h = std::stoi(digits.substr(0, 2));
    const int m = digits.size() == 4 ? std::stoi(digits.substr(2, 2)) : 0;
    if (h > 14 || m > 59) return std::nullopt;
    const int secs = h * 3600 + m * 60;
    // For "-0330" this is 3 * 3600 + 30 * 60 = 12600, returned as -12600.
    return text[0] == '-' ? -secs : secs;
}

// The text is a literal with the defaults written out, so a changed option or default must be
// edited here by hand as well.
std::string ServerUsage() {
    return R"(usage: vexaquz-server [options]
Static storage, game backend and account service for VexaQuz on one HTTP port.

  --port N                 listening port (default 8640; 0 picks a free port)
  --host ADDR              address to bind (default 127.0.0.1)
  --data-dir DIR           database, secrets and mail outbox (default $XDG_DATA_HOME/vexaquz-server)
  --config FILE            JSON config file; its members are these options in camelCase
  --seed-dir DIR           shop, events, game configuration, messages and art (default <data>/server)
  --puzzles FILE           puzzle catalogue (default <data>/puzzles/puzzles.json)
  --storage-dir DIR        files served under /storage: asset bundles, pictures (default
                           <data>/storage, the drawn bundles)
<data> is <prefix>/share/vexaquz beside the program's bin folder, the build tree's copy when run
from a build, or VEXAQUZ_DATA_ROOT.
  --public-url URL         address put into the version and API documents
  --analysis-secret TEXT   key of the analysis tokens (or VEXAQUZ_ANALYSIS_SECRET)
  --analysis-time-cap-ms N longest analysis search (default 2000)
  --tz-offset +HH:MM       server time zone for dates and days (default +07:00)
  --clock-shift SECONDS    move the server's clock (default 0; tests play the next day)
  --workers N              request threads (default 32)
  --mint-analysis-token    print an analysis token for the local game and exit
  --test-answers           tests only: write captcha answers and reset codes to DIR/test-answers/
  --send-mail REWARD       on start, send every player a gift message with this reward string
                           ("101-3,1000": shop id-amount entries or gold), then serve
  --help                   this text
On start the server prints "listening on http://HOST:PORT" and serves until SIGINT or SIGTERM.
)";
}

// Goes through the arguments twice, first for config files and then for the flags. It returns
// false at the first problem and may leave c partly filled, so c is usable only after true.
bool LoadServerConfig(int argc, const char* const* argv, ServerConfig& c, std::string& error) {
    // Shipped files come from the install (or the build tree): see InstallLayout.
    const vx::InstallLayout& shipped = vx::ThisInstall();
    // These paths depend on the user's environment and the install, so they are set here and not
    // as member initialisers. They come first so that every later source can replace them.
    c.dataDir = DefaultDataDir();
    c.seedDir = (shipped.dataRoot / "server").string();
    c.puzzleFile = (shipped.dataRoot / "puzzles" / "puzzles.json").string();
    c.storageDir = shipped.storageRoot.string();
    // Skips the program name, which requires argc to be at least 1.
    std::vector<std::string> args(argv + 1, argv + argc);
    // The config file is applied first so flags win whatever their order.
    for (size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--config" && !ApplyFile(args[i + 1], c, error)) return false;
    // Placed between the file and the flags: a non-empty variable replaces the file's secret, and
    // --analysis-secret replaces both.
    if (const char* env = std::getenv("VEXAQUZ_ANALYSIS_SECRET"); env && *env) c.analysisSecret = env;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            c.help = true;
            continue;
        }
        if (a == "--mint-analysis-token") {
            c.mintAnalysisToken = true;
            continue;
        }
        if (a == "--test-answers") {
            c.testAnswers = true;
            continue;
        }
        // Every option handled below takes a value, so a new flag without one belongs above this
        // check.
        if (i + 1 >= args.size()) {
            error = "missing value after " + a;
            return false;
        }
        const std::string& v = args[++i];
        long long n = 0;
        // The file was applied in the first pass. Its path is still consumed here, or it would be
        // taken for an option in the next round.
        if (a == "--config") continue;
        if (a == "--port") {
            // The comma expression sets the message and then yields false as the return value. The
            // number is checked as long long before it is narrowed to int.
            if (!ParseInt(v, 0, 65535, n)) return error = "bad --port " + v, false;
            c.port = static_cast<int>(n);
        } else if (a == "--host")
            c.host = v;
        else if (a == "--data-dir")
            c.dataDir = v;
        else if (a == "--seed-dir")
            c.seedDir = v;
        else if (a == "--puzzles")
            c.puzzleFile = v;
        else if (a == "--storage-dir")
            c.storageDir = v;
        else if (a == "--send-mail")
            c.sendMail = v;
        else if (a == "--public-url")
            c.publicUrl = v;
        else if (a == "--analysis-secret")
            c.analysisSecret = v;
        else if (a == "--analysis-time-cap-ms") {
            // The flag is capped at 600000 ms, ten minutes. The final check demands only a
            // positive number, so a config file may set more.
            if (!ParseInt(v, 1, 600000, n)) return error = "bad --analysis-time-cap-ms " + v, false;
            c.analysisTimeCapMs = static_cast<int>(n);
        } else if (a == "--tz-offset") {
            const auto off = ParseTzOffset(v);
            if (!off) return error = "bad --tz-offset " + v, false;
            c.tzOffsetSeconds = *off;
        } else if (a == "--clock-shift") {
            // Ten years either way covers any test; more is a typo.
            if (!ParseInt(v, -315360000, 315360000, n)) return error = "bad --clock-shift " + v, false;
            c.clockShiftSeconds = n;
        } else if (a == "--workers") {
            if (!ParseInt(v, 1, 1024, n)) return error = "bad --workers " + v, false;
            c.workers = static_cast<int>(n);
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    // Also runs when --help or --mint-analysis-token was given, so a bad setting in the config
    // file fails those calls too.
    return Validate(c, error);
}

// Returns a configured secret as it is, without touching the disk. Otherwise the secret kept in
// the data folder is used, or a new one is made and stored so that the next start finds it.
std::string ResolveAnalysisSecret(const ServerConfig& c) {
    if (!c.analysisSecret.empty()) return c.analysisSecret;
    const std::string path = c.dataDir + "/analysis.secret";
    if (auto existing = ReadWholeFile(path)) {
        std::string s = *existing;
        // The file is written with a newline at its end, which must not become part of the key.
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' '))
            s.pop_back();
        // Anything shorter than 32 characters after trimming is not used: the code below makes a
        // new secret and writes it over the file.
        if (s.size() >= 32) return s;
    }
    // On a first start the data folder may not exist yet. This overload throws
    // std::filesystem::filesystem_error, a std::runtime_error, when it cannot create the folder.
    std::filesystem::create_directories(c.dataDir);
    const std::string secret = crypto::RandomToken();
    WriteFileAtomic(path, secret + "\n", 0600);
    ::chmod(path.c_str(), 0600);
    return secret;
}

}  // namespace vexaquz::server
