// vexaquz-cli puzzles generate|verify|strength: builds the mate puzzle catalogues and proves them.
//   puzzles generate OUT.json [--seed S] [--quota 1:30,2:50,...]
//   puzzles generate OUT.json --quota 8:12,...,12:12 --from SEEDS.json [--threads N] [--time S]
//                    [--evasions N]
//   puzzles verify FILE.json [--budget NODES]
// Every generated record is proven full width (fastest mate exactly mate_in Red moves). Mates
// of 8 moves and more are grown backwards from the seed catalogue's longer mates.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "analysis/Engine.h"
#include "analysis/Puzzles.h"
#include "cli/Cli.h"

namespace {

using namespace vexaquz::analysis;

// Builds, proves and measures catalogues of mate puzzles; RunPuzzles picks the job from the first
// argument. Generate reads the options and either draws random positions itself until the quota is
// full, or hands quotas that start at 8 moves to GenerateLong, whose threads grow longer mates
// from known ones. Both collect records by mate length, drop repeated positions by FEN, and pass
// through Interleave for order and ids before saving. Verify and Strength load a finished file:
// the first proves each record again, the second times the engine and judges its answers with the
// exact solver.
bool ParseQuota(const std::string& text, std::map<int, int>& quota) {
    // Clearing first means a given --quota replaces the default table entirely rather than
    // amending it.
    quota.clear();
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t comma = text.find(',', pos);
        const std::string item =
            text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        const std::size_t colon = item.find(':');
        if (colon == std::string::npos) return false;
        try {
            const int mate = std::stoi(item.substr(0, colon)), count = std::stoi(item.substr(colon + 1));
            if (mate < 1 || mate > 15 || count < 0) return false;
            // A length given twice keeps its last count: "3:10,3:20" asks for 20 mates in 3.
            quota[mate] = count;
        } catch (const std::exception&) {
            return false;
        }
        if (comma == std::string::npos) break;
        pos = comma + 1;
    }
    // Callers read the first and last key without checking, so an empty quota has to fail here.
    return !quota.empty();
}

// Interleaves lengths so that any prefix of the catalogue covers every mate length; ids are
// the prefix and the position in the file.
std::vector<PuzzleRecord> Interleave(std::map<int, std::vector<PuzzleRecord>>& found, const char* prefix) {
    std::vector<PuzzleRecord> records;
    std::size_t total = 0;
    for (const auto& [mate, list] : found)
        total += list.size();
    // Each round takes the next record of every length that still has one: with a, b as mates in 1
    // and c as a mate in 2, the order is a, c, b.
    for (std::size_t round = 0; records.size() < total; ++round)
        for (auto& [mate, list] : found)
            if (round < list.size()) records.push_back(list[round]);
    for (std::size_t i = 0; i < records.size(); ++i) {
        char id[32];
        // Ids count from 1 and are padded to four digits, such as p0001. They follow the position,
        // so adding a record can renumber those behind it.
        std::snprintf(id, sizeof id, "%s%04zu", prefix, i + 1);
        records[i].id = id;
    }
    return records;
}

// Long mates: walks back from the seed catalogue's mates of 5 moves and more and from the long
// mates found so far, on several threads, writing the catalogue after every new record so that a
// stopped run keeps its work. An existing OUT is kept and extended: a run resumes where the last
// one stopped.
int GenerateLong(const std::string& out, std::uint64_t seed, const std::map<int, int>& quota,
                 const std::string& from, int threads, double seconds, int evasions) {
    std::vector<PuzzleRecord> seeds, all, kept;
    std::string error;
    if (!LoadPuzzles(from, all, &error)) {
        std::fprintf(stderr, "puzzles generate: %s\n", error.c_str());
        return 2;
    }
    for (const PuzzleRecord& r : all)
        if (r.mate_in >= 5) seeds.push_back(r);
    if (seeds.empty()) {
        std::fprintf(stderr, "puzzles generate: %s has no mates of 5 moves or more to grow\n", from.c_str());
        return 2;
    }
    // An existing file that cannot be read ends the run here, because the first save would
    // otherwise replace its contents.
    if (std::filesystem::exists(out) && !LoadPuzzles(out, kept, &error)) {
        std::fprintf(stderr, "puzzles generate: %s (not overwritten)\n", error.c_str());
        return 2;
    }
    LongPuzzleOptions options;
    options.maxEvasions = evasions;
    // The map is sorted by mate length, so its first and last keys are the shortest and longest
    // mates wanted.
    options.minMateIn = quota.begin()->first;
    options.maxMateIn = quota.rbegin()->first;
    std::mutex mutex;
    std::map<int, std::vector<PuzzleRecord>> found;
    // seen holds the FENs already in the catalogue, claimed those that some thread has taken up in
    // this run. Both are guarded by mutex, as are found, seeds, have and saveFailed while the
    // threads run.
    std::set<std::string> seen, claimed;
    // Answers true just once per FEN, to the first thread that asks, so no two threads work on the
    // same position. It takes the mutex itself and must not be called by a thread that already
    // holds it.
    options.claim = [&](const std::string& fen) {
        std::lock_guard lock(mutex);
        return !seen.count(fen) && claimed.insert(fen).second;
    };
    int wanted = 0, have = 0;
    for (const auto& [mate, count] : quota)
        wanted += count;
    for (const PuzzleRecord& r : kept) {
        if (!seen.insert(r.fen).second) continue;
        found[r.mate_in].push_back(r);
        if (r.mate_in < options.maxMateIn) seeds.push_back(r);  // the longest wanted cannot grow
        const auto q = quota.find(r.mate_in);
        // Kept records beyond the quota stay in the catalogue but do not count as progress: with
        // 8:12 and 15 kept mates in 8, the first 12 add one each and the last 3 add nothing.
        if (q != quota.end()) have += int(found[r.mate_in].size()) <= q->second;
    }
    bool saveFailed = false;
    const auto start = std::chrono::steady_clock::now();
    auto timeLeft = [&] {
        // A limit of zero or less means no time limit.
        return seconds <= 0 ||
               std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < seconds;
    };
    auto work = [&](int index) {
        // Each thread gets its own random sequence: seed 1 gives 7919, 7920 and so on, seed 2
        // starts at 15838. With at most 64 threads, neighbouring seeds do not share a starting
        // value.
        std::mt19937_64 rng(seed * 7919 + std::uint64_t(index));
        // The search and the solver belong to one thread, so the long growing step below can run
        // without the lock.
        MateSearch search(16);
        MateSolver solver(24);
        for (;;) {
            {
                std::lock_guard lock(mutex);
                // The stop conditions are tested only between rounds. A growing step under way
                // when time runs out is finished, and what it found is still saved.
                if (have >= wanted || saveFailed || !timeLeft()) return;
            }
            PuzzleRecord from;
            {
                std::lock_guard lock(mutex);
                // The seed is copied under the lock because another thread's push_back may move
                // the vector's storage. The list is never empty here: that was checked at the
                // start, and it only gets longer.
                from = seeds[std::uniform_int_distribution<std::size_t>(0, seeds.size() - 1)(rng)];
            }
            Position pos;
            if (!pos.SetFen(from.fen, nullptr)) continue;
            for (PuzzleRecord& record : GrowLongPuzzles(rng, pos, from.mate_in, search, solver, options)) {
                std::lock_guard lock(mutex);
                const auto q = quota.find(record.mate_in);
                // Checked again for each record, since other threads may have filled this length
                // while the step was running.
                if (q == quota.end() || int(found[record.mate_in].size()) >= q->second) continue;
                // Comes after the quota test, so a record turned away for a full quota is not
                // marked as seen.
                if (!seen.insert(record.fen).second) continue;
                found[record.mate_in].push_back(record);
                if (record.mate_in < options.maxMateIn) seeds.push_back(record);  // it grows further
                ++have;
                std::string saveError;
                // Saving under the lock keeps the threads from writing the file at the same time
                // and keeps found unchanged while it is being ordered.
                if (!SavePuzzles(out, Interleave(found, "L"), &saveError)) {
                    std::fprintf(stderr, "puzzles generate: %s\n", saveError.c_str());
                    // Other threads see this flag at the start of their next round and stop too.
                    saveFailed = true;
                    return;
                }
                std::fprintf(stderr, "%d/%d: mate in %d after %.0f s\n", have, wanted, record.mate_in,
                             std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            }
        }
    };
    std::vector<std::thread> pool;
    for (int i = 0; i < std::max(1, threads); ++i)
        pool.emplace_back(work, i);
    // The threads use this function's locals by reference, so all must end before it returns;
    // after the join, have and found can be read without the lock.
    for (std::thread& t : pool)
        t.join();
    if (saveFailed) return 1;
    std::printf("wrote %d puzzles to %s\n", have, out.c_str());
    for (const auto& [mate, list] : found)
        std::printf("  mate in %d: %zu\n", mate, list.size());
    // Running out of time before the quota is full gives 1, though the records found so far are
    // already on disk and a later run can extend them.
    return have >= wanted ? 0 : 1;
}

int Generate(const vexaquz::cli::CliArgs& args) {
    std::string out;
    std::string from;
    std::uint64_t seed = 1;
    int threads = 1, evasions = LongPuzzleOptions{}.maxEvasions;
    double seconds = 0;
    // The default asks for 300 puzzles in all, with mates of 1 to 7 moves.
    std::map<int, int> quota = {{1, 30}, {2, 50}, {3, 60}, {4, 50}, {5, 45}, {6, 35}, {7, 30}};
    // Index 0 is the word "generate", so the options start at 1.
    for (std::size_t i = 1; i < args.size(); ++i) {
        try {
            if (args[i] == "--seed" && i + 1 < args.size()) {
                seed = std::stoull(args[++i]);
            } else if (args[i] == "--quota" && i + 1 < args.size()) {
                if (!ParseQuota(args[++i], quota)) throw std::invalid_argument("quota");
            } else if (args[i] == "--from" && i + 1 < args.size()) {
                from = args[++i];
            } else if (args[i] == "--threads" && i + 1 < args.size()) {
                threads = std::clamp(std::stoi(args[++i]), 1, 64);
            } else if (args[i] == "--evasions" && i + 1 < args.size()) {
                evasions = std::clamp(std::stoi(args[++i]), 1, MAX_MOVES);
            } else if (args[i] == "--time" && i + 1 < args.size()) {
                seconds = std::stod(args[++i]);
            } else if (out.empty()) {
                out = args[i];
            } else {
                throw std::invalid_argument(args[i]);
            }
        } catch (const std::exception&) {
            // The index has already moved on to the value when a conversion throws, so "--seed
            // abc" reports 'abc'.
            std::fprintf(stderr, "puzzles generate: bad argument '%s'\n", args[i].c_str());
            return 2;
        }
    }
    if (out.empty()) {
        std::fprintf(stderr,
                     "usage: vexaquz-cli puzzles generate OUT.json [--seed S] [--quota 1:30,2:50,...]\n"
                     "       vexaquz-cli puzzles generate OUT.json --quota 8:12,...,12:12 --from SEEDS.json "
                     "[--threads N] [--time S] [--evasions N]\n");
        return 2;
    }
    // The smallest length decides the path: 8:12,12:12 goes to GenerateLong, 1:30,7:30 stays
    // below, and 7:5,8:5 mixes both kinds and is refused.
    if (quota.begin()->first >= 8) {
        if (from.empty()) {
            std::fprintf(stderr, "puzzles generate: mates of 8 moves and more grow from --from SEEDS.json\n");
            return 2;
        }
        return GenerateLong(out, seed, quota, from, threads, seconds, evasions);
    }
    if (quota.rbegin()->first >= 8) {
        std::fprintf(stderr,
                     "puzzles generate: mates of 8 moves and more are generated apart from shorter ones\n");
        return 2;
    }
    PuzzleGenOptions options;
    options.maxMateIn = quota.rbegin()->first;
    std::mt19937_64 rng(seed);
    MateSolver solver(22);
    std::map<int, std::vector<PuzzleRecord>> found;
    std::set<std::string> seen;
    int wanted = 0;
    for (const auto& [mate, count] : quota)
        wanted += count;
    int have = 0;
    const auto start = std::chrono::steady_clock::now();
    for (std::uint64_t attempt = 1; have < wanted; ++attempt) {
        std::optional<PuzzleRecord> record = TryGeneratePuzzle(rng, solver, options);
        // A mate of a length nobody asked for is dropped: with 3:10,5:10 a mate in 4 is skipped.
        if (!record || !quota.count(record->mate_in)) continue;
        // The quota test comes first, so a FEN enters seen only when its record is really kept.
        if (int(found[record->mate_in].size()) >= quota[record->mate_in] || !seen.insert(record->fen).second)
            continue;
        found[record->mate_in].push_back(*record);
        ++have;
        if (have % 20 == 0)
            std::fprintf(stderr, "%d/%d puzzles after %llu positions, %.0f s\n", have, wanted,
                         (unsigned long long)attempt,
                         std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    const std::vector<PuzzleRecord> records = Interleave(found, "p");
    std::string error;
    // Unlike the long mates, this catalogue is written once, after every quota has been met.
    if (!SavePuzzles(out, records, &error)) {
        std::fprintf(stderr, "puzzles generate: %s\n", error.c_str());
        return 1;
    }
    std::printf("wrote %zu puzzles to %s\n", records.size(), out.c_str());
    for (const auto& [mate, list] : found)
        std::printf("  mate in %d: %zu\n", mate, list.size());
    return 0;
}

int Verify(const vexaquz::cli::CliArgs& args) {
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: vexaquz-cli puzzles verify FILE.json [--budget NODES]\n");
        return 2;
    }
    std::uint64_t budget = 200000000;
    if (args.size() >= 4 && args[2] == "--budget") {
        try {
            budget = std::stoull(args[3]);
        } catch (const std::exception&) {
            std::fprintf(stderr, "puzzles verify: bad budget\n");
            return 2;
        }
    }
    std::vector<PuzzleRecord> records;
    std::string error;
    if (!LoadPuzzles(args[1], records, &error)) {
        std::fprintf(stderr, "puzzles verify: %s\n", error.c_str());
        return 2;
    }
    MateSolver solver(22);
    int failed = 0;
    std::set<std::string> ids;
    for (const PuzzleRecord& r : records) {
        // An empty text means the record is proven within the node budget; otherwise it holds the
        // reason for the failure.
        std::string problem = VerifyPuzzle(r, solver, budget);
        // Ids are compared only among records that passed the proof, so a failed record reports
        // its own problem and does not reserve its id.
        if (problem.empty() && !ids.insert(r.id).second) problem = "duplicate id";
        if (!problem.empty()) {
            ++failed;
            std::printf("FAIL %s %s: %s\n", r.id.c_str(), r.fen.c_str(), problem.c_str());
        }
    }
    std::printf("%zu puzzles, %d failed\n", records.size(), failed);
    return failed ? 1 : 0;
}

// Asks the engine for Red's first move in each puzzle, as the game's hint query does, and
// judges it with the exact solver.
int Strength(const vexaquz::cli::CliArgs& args) {
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: vexaquz-cli puzzles strength FILE.json [--depth N] [--time S]\n");
        return 2;
    }
    int depth = 10;
    double cap = 1.5;
    try {
        // Options come as name and value pairs after the subcommand and the file, hence the start
        // at 2 and the step of 2.
        for (std::size_t i = 2; i + 1 < args.size(); i += 2) {
            if (args[i] == "--depth")
                depth = std::stoi(args[i + 1]);
            else if (args[i] == "--time")
                cap = std::stod(args[i + 1]);
            else
                throw std::invalid_argument(args[i]);
        }
    } catch (const std::exception&) {
        std::fprintf(stderr, "puzzles strength: bad arguments\n");
        return 2;
    }
    std::vector<PuzzleRecord> records;
    std::string error;
    if (!LoadPuzzles(args[1], records, &error)) {
        std::fprintf(stderr, "puzzles strength: %s\n", error.c_str());
        return 2;
    }
    Engine engine;
    MateSolver solver(22);
    // Wall time is what a player waits; CPU time shows the engine's own cost on a busy machine.
    std::map<int, std::vector<double>> times, cpuTimes;
    std::vector<double> all;
    int fastest = 0, slower = 0, lost = 0, unknown = 0;
    for (const PuzzleRecord& r : records) {
        const std::clock_t cpuStart = std::clock();
        const EngineAnswer answer = engine.BestMove(r.fen, depth, cap);
        const double ms = answer.search.seconds * 1000;
        // Read before JudgeAnswer runs, so the solver's own work is not charged to the engine.
        cpuTimes[r.mate_in].push_back(double(std::clock() - cpuStart) * 1000.0 / CLOCKS_PER_SEC);
        times[r.mate_in].push_back(ms);
        all.push_back(ms);
        const AnswerQuality q = JudgeAnswer(r, answer.search.bestMove, solver, 200000000);
        if (q == AnswerQuality::FASTEST)
            ++fastest;
        else if (q == AnswerQuality::SLOWER)
            ++slower;
        else if (q == AnswerQuality::UNKNOWN)
            ++unknown;
        else
            ++lost;
        // Every answer short of the fastest mate is listed, including those the solver could not
        // settle within its budget.
        if (q != AnswerQuality::FASTEST)
            std::printf("%s %s (mate in %d): answered %s, %s\n", r.id.c_str(), r.fen.c_str(), r.mate_in,
                        answer.bestMove.c_str(),
                        q == AnswerQuality::SLOWER    ? "slower mate"
                        : q == AnswerQuality::UNKNOWN ? "unproven"
                                                      : "LOSES THE MATE");
    }
    // Takes a copy, so sorting leaves the caller's list in order. For an even count it returns the
    // upper middle value: 10, 20, 30, 40 gives 30.
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    // Both time maps get an entry for every puzzle under the same key, so each row has at least
    // one value in either list and max_element has something to point at.
    std::printf("mate  count  median ms  max ms  median cpu ms  max cpu ms\n");
    for (auto& [mate, list] : times)
        std::printf("%4d  %5zu  %9.1f  %6.1f  %13.1f  %10.1f\n", mate, list.size(), median(list),
                    *std::max_element(list.begin(), list.end()), median(cpuTimes[mate]),
                    *std::max_element(cpuTimes[mate].begin(), cpuTimes[mate].end()));
    std::printf(
        "puzzles %zu: fastest %d (%.1f %%), slower %d, loses mate %d, unproven %d; median %.1f ms, max %.1f "
        "ms\n",
        records.size(), fastest, records.empty() ? 0.0 : 100.0 * fastest / double(records.size()), slower,
        lost, unknown, median(all), all.empty() ? 0.0 : *std::max_element(all.begin(), all.end()));
    // Only a lost mate fails the run; slower or unproven answers still return 0.
    return lost ? 1 : 0;
}

int RunPuzzles(const vexaquz::cli::CliArgs& args) {
    // The arguments are passed on whole, which is why the subcommands find the file name at index
    // 1 or later.
    if (!args.empty() && args[0] == "generate") return Generate(args);
    if (!args.empty() && args[0] == "verify") return Verify(args);
    if (!args.empty() && args[0] == "strength") return Strength(args);
    std::fprintf(stderr, "usage: vexaquz-cli puzzles generate OUT.json [...] | verify|strength FILE.json\n");
    return 2;
}

}  // namespace

VX_CLI_COMMAND("puzzles", "puzzles generate OUT | verify|strength FILE", "generate or prove mate puzzles",
               RunPuzzles);
