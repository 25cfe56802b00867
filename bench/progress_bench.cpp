// The progress page's figures: opening it with 100,000 events on record (the worker's reading
// and summing, which the page waits for; held to 100 ms), and the size of the file after a
// generated year of daily play (held to 5 MB).
#include "engine/record/record_store.h"
#include "progress/ProgressQuery.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <filesystem>
#include <random>
#include <unistd.h>

namespace {

using namespace slate::record;
namespace fs = std::filesystem;

fs::path freshFile(const char* name) {
    fs::path dir = fs::temp_directory_path() / ("slate-progress-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::remove(dir / name);
    return dir / name;
}

std::int64_t noonToday() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    ::localtime_r(&t, &tm);
    tm.tm_hour = 12;
    tm.tm_min = tm.tm_sec = 0;
    return static_cast<std::int64_t>(std::mktime(&tm)) * 1000;
}

// One day of a child who plays about half an hour: tracing (strokes and items, some restarted),
// quiz answers, a memory game, a puzzle and a session.
void playOneDay(RecordStore& s, std::int64_t child, std::int64_t noon, std::mt19937& rng, int strokes) {
    const auto& items = progress::tracingItems();
    std::vector<StampedEvent> e;
    std::int64_t t = noon;
    for (int i = 0; i < strokes; ++i) {
        const std::string& item = items[rng() % items.size()];
        const bool slip = rng() % 4 == 0;
        e.push_back({strokeOutcome(item, static_cast<int>(rng() % 3),
                                   slip ? outcome::SlidOff : outcome::Completed, slip ? 1 : 0, 0, 2.5, 0.3),
                     child, t += 4000});
        if (i % 3 == 2) e.push_back({tracingDone(item, slip ? 1 : 0, 0, 9, 0.3), child, t += 1000});
    }
    for (int i = 0; i < 20; ++i)
        e.push_back({quizAnswer("EnglishQuiz", std::string(1, static_cast<char>('A' + rng() % 26)), "B",
                                rng() % 3 != 0, true, 2.1),
                     child, t += 5000});
    e.push_back({memoryGame(12, 14, 6, 80), child, t += 80000});
    e.push_back({puzzleGame("cat", 11, 45), child, t += 45000});
    s.append(e, RecordStore::SessionSpan{child, noon, t});
}

void BM_OpenProgressWith100kEvents(benchmark::State& state) {
    RecordStore s(freshFile("hundred-thousand.db"));
    const std::int64_t child = s.addChild("Asha", 0, "LKG").id;
    std::mt19937 rng(7);
    const std::int64_t today = noonToday();
    // About 270 events a day for a year: 100,000 and a little more.
    for (int day = 364; day >= 0; --day)
        playOneDay(s, child, today - static_cast<std::int64_t>(day) * 86400000, rng, 186);
    const auto events = s.db().select("SELECT count(*) FROM LearningEvent");
    state.counters["events"] = static_cast<double>(std::get<std::int64_t>(events[0][0]));
    for (auto _ : state)
        benchmark::DoNotOptimize(progress::queryProgress(s, child, today));
}
BENCHMARK(BM_OpenProgressWith100kEvents)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_YearOfDailyPlayFileSize(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        fs::path file = freshFile("year.db");
        {
            RecordStore s(file);
            const std::int64_t child = s.addChild("Asha", 0, "LKG").id;
            std::mt19937 rng(11);
            const std::int64_t today = noonToday();
            // Two years of daily play, then the yearly roll-up: the file as it stays.
            for (int day = 729; day >= 0; --day)
                playOneDay(s, child, today - static_cast<std::int64_t>(day) * 86400000, rng, 60);
            state.counters["rolled_up"] = s.rollUp(today);
            s.db().execScript("VACUUM");
        }
        state.counters["file_MB"] = static_cast<double>(fs::file_size(file)) / 1e6;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_YearOfDailyPlayFileSize)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
