// What recording a learning event costs the frame: the copy into the frame's list and, once a
// frame, handing the list to the storage worker (the writing itself happens on the worker).
// The figure held to is 50 us per event on the frame.
#include "bench_support.h"
#include "engine/record/learning_record.h"
#include "engine/storage/storage_service.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>
#include <unistd.h>

namespace {

struct RecordBench {
    std::filesystem::path dir;
    std::unique_ptr<slate::Engine> engine;
    slate::record::LearningRecord* record = nullptr;
    RecordBench() {
        slate::log::setStderr(false);
        dir = std::filesystem::temp_directory_path() / ("slate-record-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        slate::EngineConfig cfg;
        cfg.contentDir = SLATE_CONTENT_DIR;
        cfg.dataDir = dir;
        cfg.headless = true;
        cfg.fixedDt = 1.0 / 60;
        engine = std::make_unique<slate::Engine>(cfg);
        slate::platform::ServiceOptions so;
        so.render = slate::platform::RenderBackend::None;
        slate::platform::installServices(*engine, so);
        record = engine->get<slate::record::LearningRecord>();
        settle();
    }
    void settle() {
        auto& w = engine->get<slate::storage::StorageService>()->worker();
        while (w.pending() > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        engine->tasks().drain();
    }
    ~RecordBench() {
        settle();
        engine.reset();
        std::filesystem::remove_all(dir);
    }
};

// One stroke outcome recorded and its frame's hand-over, as a tracing frame would do it.
void BM_RecordEventOnTheFrame(benchmark::State& state) {
    RecordBench b;
    const std::string item = slate::record::tracingItem("capital", "B");
    std::int64_t n = 0;
    for (auto _ : state) {
        b.record->record(
            slate::record::strokeOutcome(item, 1, slate::record::outcome::SlidOff, 1, 0, 2.5, 0.31));
        b.record->endFrame(*b.engine);
        // A real frame comes every 16 ms, long after the worker wrote the last one: let it catch
        // up (untimed) so the figure is the frame's share, not the cost of a list of thousands
        // waiting. The frame also runs the completions the worker handed back.
        if (++n % 64 == 0) {
            state.PauseTiming();
            b.settle();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RecordEventOnTheFrame)->Unit(benchmark::kMicrosecond);

// The worker's side: a frame's batch of 16 tracing events written in one transaction, each with
// its item's sums (per event).
void BM_WriteBatchOnTheWorker(benchmark::State& state) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("slate-record-batch-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        slate::record::RecordStore store(dir / "UserDatabase.db");
        const std::int64_t child = store.defaultChild();
        std::vector<slate::record::StampedEvent> batch;
        for (int i = 0; i < 16; ++i)
            batch.push_back(
                {i % 4 ? slate::record::strokeOutcome(slate::record::tracingItem("capital", "B"), i % 3,
                                                      slate::record::outcome::Completed, 0, 0, 2.5, 0.3)
                       : slate::record::tracingDone(slate::record::tracingItem("capital", "B"), 0, 0, 9, 0.3),
                 child, 1773050000000 + i * 1000});
        for (auto _ : state)
            store.append(batch, slate::record::RecordStore::SessionSpan{child, 1773050000000, 1773050016000});
        state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(batch.size()));
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_WriteBatchOnTheWorker)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
