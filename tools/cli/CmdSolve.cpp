// vexaquz-cli solve "<FEN>" | --catalogue FILE  [--server URL] [--token TOKEN] [--time-cap S]
//                   [--max-moves N] [--realtime] [--quiet]
// Plays puzzles headless with the real session and board against the analysis service, taking
// the player's moves from the engine's hints ("aisugget") and tapping the hint arrow, so the
// whole puzzle loop runs as in the game: query delay, engine reply, end confirmation.
//
// Without --server an analysis service is started in-process on 127.0.0.1 with a fresh secret.
// --server is the base address of a running service (its "/analysis/xiangqi/" path is added
// when missing); its token comes from --token or VEXAQUZ_ANALYSIS_TOKEN (as printed by
// `vexaquz-server --mint-analysis-token`), never from the code.
// Game time runs on a virtual clock that stands still while a query is in flight and skips the
// session's fixed delays; --realtime plays them out on the wall clock instead.
// Exit: 0 every puzzle won, 1 some puzzle not won, 2 bad usage or input.
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "api/AnalysisRoute.h"
#include "board/GamePlayManager.h"
#include "board/SfsBoardFEN.h"
#include "cli/Cli.h"
#include "cli/ToolCommands.h"
#include "engine/DAIBestMove.h"
#include "puzzle/GamePuzzleManager.h"
#include "runtime/FileIo.h"
#include "runtime/HttpClient.h"
#include "runtime/HttpFrameService.h"
#include "runtime/JsonRecord.h"
#include "runtime/Log.h"
#include "runtime/MainLoop.h"
#include "runtime/RealClock.h"
#include "runtime/VirtualClock.h"

namespace {

using namespace vexaquz;

constexpr const char* USAGE =
    "usage: vexaquz-cli solve \"<FEN>\" | --catalogue FILE [--server URL] [--token TOKEN] [--time-cap S]\n"
    "                         [--max-moves N] [--realtime] [--quiet]\n";

struct SolveOptions {
    std::string fen;
    std::string catalogue;
    std::string server;
    std::string token;
    double timeCap = 1.5;
    int maxMoves = 60;
    bool realtime = false;
    bool quiet = false;
};

struct PuzzleEntry {
    std::string id;
    std::string fen;
};

struct SolveResult {
    bool won = false;
    std::string outcome;  // "win", "loss (confirmed)", or why the run stopped
    int moves = 0;
    double wallSeconds = 0;
    double gameSeconds = 0;
};

// The analysis service in this process, on a free loopback port, stopped on destruction.
class LocalAnalysis {
public:
    explicit LocalAnalysis(double timeCap) {
        std::random_device seed;
        std::mt19937_64 random(((std::uint64_t)seed() << 32) ^ seed());
        char hex[33];
        std::snprintf(hex, sizeof hex, "%016llx%016llx", (unsigned long long)random(),
                      (unsigned long long)random());
        secret_ = hex;
        server::AnalysisSettings settings;
        settings.secret = secret_;
        settings.timeCapSeconds = timeCap;
        server_.set_tcp_nodelay(true);
        server::RegisterAnalysisRoutes(server_, "/", settings);
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) return;
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 1000 && !server_.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ~LocalAnalysis() {
        if (thread_.joinable()) {
            server_.stop();
            thread_.join();
        }
    }
    bool Running() const { return server_.is_running(); }
    AIServiceSettings Settings() const {
        const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
        return {"http://127.0.0.1:" + std::to_string(port_) + "/analysis/xiangqi/",
                "Bearer " + server::MintAnalysisToken(secret_, now - 5, 24 * 3600)};
    }

private:
    httplib::Server server_;
    std::string secret_;
    int port_ = 0;
    std::thread thread_;
};

// The screen and popup of a headless run: a popup with an OK button is an engine failure that
// would close the screen; a game-over ends the run.
class SolveHost final : public PuzzlePopup, public PuzzleScreenView, public GameOverListener {
public:
    void OpenPopup(const std::string& title, const std::string& content, bool) override {
        popup = "\"" + title + "\" / \"" + content + "\"";
    }
    void OpenPopup(const std::string& title, const std::string& content, std::function<void()>,
                   bool) override {
        popup = "\"" + title + "\" / \"" + content + "\"";
        fatal = true;
    }
    void ShowMove(int num) override { moves = num; }
    void ClosePuzzleScreen() override {}
    void ShowGameOver(bool isWin) override { result = isWin; }

    std::optional<bool> result;
    std::string popup;
    bool fatal = false;
    int moves = 0;
};

std::string CellName(const TableItem* item) {
    if (!item) return "??";
    return std::string(1, char('a' + item->x)) + char('0' + item->y);
}

// One puzzle, from LoadBoard to the game-over (or the reason there is none).
class SolveRun {
public:
    SolveRun(const SolveOptions& options, const AIServiceSettings& settings) : options_(options) {
        if (options.realtime) {
            realClock_ = std::make_unique<vx::RealClock>();
            loop_ = std::make_unique<vx::MainLoop>(*realClock_);
        } else {
            loop_ = std::make_unique<vx::MainLoop>(virtualClock_);
        }
        httpService_ = vx::ServeHttpEachFrame(*loop_, http_);
        GamePlayManager::ResetStatics();
        board_.puzzleScreen = &host_;
        board_.Initialize();
        session_ = std::make_unique<GamePuzzleManager>(loop_->GetScheduler(), board_, http_, settings);
        session_->SetPopup(&host_);
        session_->SetUIPuzzle(&host_);
        session_->Start();
        listening_ = session_->AIService()->AddListener(
            [this](const std::string& code, int status, const std::string& data) {
                OnAnswer(code, status, data);
            });
    }
    ~SolveRun() {
        listening_.Disconnect();
        session_.reset();
    }

    SolveResult Run(const std::string& fen) {
        SolveResult result;
        const auto started = std::chrono::steady_clock::now();
        const double gameStart = loop_->Time().now;
        std::string error;
        Frame();
        if (!session_->LoadBoard(fen, &error)) {
            result.outcome = "refused: " + error;
            return result;
        }
        board_.StartBattle();
        board_.ShowAllChessText();

        // Roadmap: on the player's turn ask for a hint and tap its arrow; then run frames until
        // the player may move again, the game is over, or the run has to stop.
        while (!host_.result && !host_.fatal) {
            if (GamePlayManager::isGameRuning && GamePlayManager::isMyTurn && !awaitingHint_) {
                if (host_.moves >= options_.maxMoves) {
                    result.outcome = "stopped after " + std::to_string(host_.moves) + " moves";
                    break;
                }
                hintAnswered_ = false;
                awaitingHint_ = true;
                session_->PuzzleHint();
            }
            if (awaitingHint_ && hintAnswered_) {
                awaitingHint_ = false;
                if (!session_->tableMoves) {
                    if (!host_.result && !host_.fatal && loop_->GetScheduler().PendingCount() == 0) {
                        result.outcome = "hint without a move (" + host_.popup + ")";
                        break;
                    }
                } else {
                    const auto cells = *session_->tableMoves;
                    pendingMove_ = CellName(cells[0]) + CellName(cells[1]);
                    if (!session_->PuzzleArrowMove()) {
                        result.outcome = "hinted move " + pendingMove_ + " could not be played";
                        break;
                    }
                }
            }
            if (!Step()) {
                result.outcome = "no progress (engine silent)";
                break;
            }
        }
        if (host_.result) {
            result.won = *host_.result;
            result.outcome = *host_.result ? "win" : "loss (confirmed)";
        } else if (host_.fatal) {
            result.outcome = "engine failure: " + host_.popup;
        }
        result.moves = host_.moves;
        result.wallSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        result.gameSeconds = loop_->Time().now - gameStart;
        return result;
    }

private:
    void OnAnswer(const std::string& code, int status, const std::string& data) {
        if (code == "aisugget") hintAnswered_ = true;
        if (code != "aimove" || status != 0 || options_.quiet) return;
        auto answer = DAIBestMove::Parse(data);
        const std::string reply = !answer ? "?" : answer->IsCheckmate() ? "checkmate" : answer->GetBestMove();
        std::printf("  %d. %s %s\n", host_.moves, pendingMove_.c_str(), reply.c_str());
        std::fflush(stdout);
    }

    void Frame() {
        loop_->Frame();
        if (options_.realtime) loop_->WaitForNextFrame();
    }

    // One frame. While a query is in flight the network is waited for without moving game
    // time; otherwise game time moves one frame. False once nothing at all is left to wait for.
    bool Step() {
        if (http_.InFlight() > 0) {
            http_.Wait(std::chrono::milliseconds(5));
            if (options_.realtime)
                Frame();
            else
                loop_->Frame();
            idleFrames_ = 0;
            return true;
        }
        if (!options_.realtime) virtualClock_.Advance(loop_->FrameInterval());
        Frame();
        // Ten seconds of game time with no query and no timer: the session waits for nothing.
        const bool waiting = loop_->GetScheduler().PendingCount() > 0 || http_.InFlight() > 0;
        idleFrames_ = waiting ? 0 : idleFrames_ + 1;
        return idleFrames_ < 600;
    }

    const SolveOptions& options_;
    vx::VirtualClock virtualClock_;
    std::unique_ptr<vx::RealClock> realClock_;
    std::unique_ptr<vx::MainLoop> loop_;
    vx::HttpClient http_;
    vx::Connection httpService_;
    SolveHost host_;
    GamePlayManager board_;
    std::unique_ptr<GamePuzzleManager> session_;
    vx::Connection listening_;
    std::string pendingMove_;
    bool awaitingHint_ = false;
    bool hintAnswered_ = false;
    int idleFrames_ = 0;
};

bool ParseArgs(const vexaquz::cli::CliArgs& args, SolveOptions& o) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        try {
            if (a == "--server" && hasValue)
                o.server = args[++i];
            else if (a == "--token" && hasValue)
                o.token = args[++i];
            else if (a == "--catalogue" && hasValue)
                o.catalogue = args[++i];
            else if (a == "--time-cap" && hasValue)
                o.timeCap = std::stod(args[++i]);
            else if (a == "--max-moves" && hasValue)
                o.maxMoves = std::stoi(args[++i]);
            else if (a == "--realtime")
                o.realtime = true;
            else if (a == "--quiet")
                o.quiet = true;
            else if (o.fen.empty() && !a.starts_with("--"))
                o.fen = a;
            else
                return false;
        } catch (const std::exception&) {
            return false;
        }
    }
    if (!(o.timeCap > 0 && o.timeCap <= 60) || o.maxMoves < 1) return false;
    return o.fen.empty() != o.catalogue.empty();
}

// The catalogue: a JSON array of {"id", "fen", ...}.
std::optional<std::vector<PuzzleEntry>> ReadCatalogue(const std::string& path, std::string& error) {
    auto file = vx::ReadFile(path, std::size_t{64} << 20);
    if (!file) {
        error = file.missing ? "no such file" : file.error;
        return std::nullopt;
    }
    auto doc = vx::ParseJson(*file.data);
    if (!doc || !doc->is_array()) {
        error = doc ? "not a JSON array" : doc.error;
        return std::nullopt;
    }
    std::vector<PuzzleEntry> entries;
    for (const auto& item : *doc) {
        PuzzleEntry e;
        if (item.is_object()) {
            if (auto id = item.find("id"); id != item.end() && id->is_string()) e.id = id->get<std::string>();
            if (auto fen = item.find("fen"); fen != item.end() && fen->is_string())
                e.fen = fen->get<std::string>();
        }
        if (e.id.empty()) e.id = "#" + std::to_string(entries.size() + 1);
        entries.push_back(std::move(e));
    }
    return entries;
}

std::optional<AIServiceSettings> RemoteSettings(const SolveOptions& o) {
    AIServiceSettings s;
    s.linkService = o.server;
    if (!s.linkService.ends_with("/")) s.linkService += "/";
    if (!s.linkService.ends_with("/analysis/xiangqi/")) s.linkService += "analysis/xiangqi/";
    std::string token = o.token;
    if (token.empty()) {
        if (const char* env = std::getenv("VEXAQUZ_ANALYSIS_TOKEN")) token = env;
    }
    if (token.empty()) return std::nullopt;
    s.token = token.starts_with("Bearer ") ? token : "Bearer " + token;
    return s;
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int RunSolve(const vexaquz::cli::CliArgs& args) {
    SolveOptions options;
    if (!ParseArgs(args, options)) {
        std::fputs(USAGE, stderr);
        return 2;
    }
    std::vector<PuzzleEntry> puzzles;
    if (!options.fen.empty()) {
        std::string error;
        if (!SfsBoardFEN::ParseStrict(options.fen, error)) {
            std::fprintf(stderr, "solve: invalid position: %s\n", error.c_str());
            return 2;
        }
        puzzles.push_back({"", options.fen});
    } else {
        std::string error;
        auto read = ReadCatalogue(options.catalogue, error);
        if (!read) {
            std::fprintf(stderr, "solve: cannot read catalogue %s: %s\n", options.catalogue.c_str(),
                         error.c_str());
            return 2;
        }
        puzzles = std::move(*read);
    }

    // The session logs engine hiccups; a solve run reports them itself.
    vx::SetLogLevel(vx::LogLevel::Error);
    std::unique_ptr<LocalAnalysis> local;
    AIServiceSettings settings;
    if (options.server.empty()) {
        local = std::make_unique<LocalAnalysis>(options.timeCap);
        if (!local->Running()) {
            std::fprintf(stderr, "solve: cannot start the analysis service on 127.0.0.1\n");
            return 1;
        }
        settings = local->Settings();
    } else {
        auto remote = RemoteSettings(options);
        if (!remote) {
            std::fprintf(stderr, "solve: --server needs --token or VEXAQUZ_ANALYSIS_TOKEN\n");
            return 2;
        }
        settings = *remote;
    }

    int won = 0;
    std::vector<double> wallTimes;
    std::vector<double> gameTimes;
    std::vector<std::string> lost;
    for (const PuzzleEntry& puzzle : puzzles) {
        if (!options.quiet || puzzles.size() == 1)
            std::printf("%s%s\n", puzzle.id.empty() ? "" : (puzzle.id + " ").c_str(), puzzle.fen.c_str());
        SolveRun run(options, settings);
        const SolveResult r = run.Run(puzzle.fen);
        std::printf("%s%s: %d moves, elapsed %.3f s (game time %.2f s)\n",
                    puzzle.id.empty() ? "" : (puzzle.id + " ").c_str(), r.outcome.c_str(), r.moves,
                    r.wallSeconds, r.gameSeconds);
        std::fflush(stdout);
        wallTimes.push_back(r.wallSeconds);
        gameTimes.push_back(r.gameSeconds);
        if (r.won)
            ++won;
        else
            lost.push_back(puzzle.id.empty() ? puzzle.fen : puzzle.id);
    }
    if (puzzles.size() > 1) {
        double total = 0;
        for (double t : wallTimes)
            total += t;
        std::printf(
            "won %d of %zu; elapsed per puzzle: median %.3f s, longest %.3f s, total %.1f s; "
            "game time per puzzle: median %.2f s\n",
            won, puzzles.size(), Median(wallTimes), *std::max_element(wallTimes.begin(), wallTimes.end()),
            total, Median(gameTimes));
        for (const std::string& id : lost)
            std::printf("not won: %s\n", id.c_str());
    }
    return won == static_cast<int>(puzzles.size()) ? 0 : 1;
}

}  // namespace

VX_CLI_COMMAND(vexaquz::cli::SOLVE_COMMAND.name, vexaquz::cli::SOLVE_COMMAND.usage,
               vexaquz::cli::SOLVE_COMMAND.summary, RunSolve);
