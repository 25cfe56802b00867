// Frames while things move, on a tall phone screen (1080x2400) drawn by the software renderer:
// the hand guide tracing a letter with no finger down, a match-three swap and the clears and
// falls after it, and a puzzle piece's quarter turn. Each iteration is one frame of the shipped
// scene; the tap or move that starts the next motion runs outside the timing, so the figure is
// what a frame costs while the screen moves (the budget is 16.7 ms at 60 frames a second; the
// app is held to 8 ms). The 3D world's models turning are measured against the same screen
// with its models hidden (ar_bench has the models alone in an empty scene).
#include "match3/Board.h"
#include "match3/TileDataMatrixUtility.h"
#include "puzzle/GameControl.h"
#include "tracing/HandGuideHandler.h"
#include "tracing_menu/MenuNavigationState.h"

#include "support/scene_fixture.h"

#include "engine/input/input.h"
#include "engine/render/model_renderer.h"
#include "engine/ui/rect_transform.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace slate;

namespace {

constexpr int kWidth = 1080, kHeight = 2400;

// A tall phone's screen, before any scene is loaded (preferences can still be set).
std::unique_ptr<testing::SceneFixture> screen(uint64_t seed) {
    testing::FixtureOptions o;
    o.width = kWidth;
    o.height = kHeight;
    o.seed = seed;
    return std::make_unique<testing::SceneFixture>(o);
}

std::unique_ptr<testing::SceneFixture> open(const char* scene, uint64_t seed = 5) {
    auto f = screen(seed);
    if (!f->load(scene)) return nullptr;
    return f;
}

// Share of the screen drawn again per frame, next to the time.
struct Redrawn {
    render::Renderer* renderer;
    double sum = 0;
    long frames = 0;
    void add() {
        const Rect r = renderer->lastFrame().redrawn;
        sum += r.w * r.h;
        ++frames;
    }
    void report(benchmark::State& state) const {
        if (frames) state.counters["redrawn"] = sum / frames / (double(kWidth) * kHeight);
    }
};

void BM_HandGuideFrame(benchmark::State& state) {
    MenuNavigationState::PreviousMenu("capital");
    auto f = screen(1);
    f->engine().prefs().setInt("SelectedLetterIndex", 1); // "B"
    if (!f->load("Alphabet Tracing MainGame")) {
        state.SkipWithError("the tracing scene did not load");
        return;
    }
    f->seconds(1);
    if (!HandGuideHandler::Instance) {
        state.SkipWithError("the tracing scene has no hand guide");
        return;
    }
    Redrawn r{f->renderer()};
    for (auto _ : state) {
        // The guide travels the stroke twice and hides; shown again as a child's miss would.
        if (!HandGuideHandler::Instance->moving()) {
            state.PauseTiming();
            HandGuideHandler::Instance->ShowGuide();
            f->step();
            state.ResumeTiming();
        }
        f->step();
        r.add();
    }
    r.report(state);
}

void BM_PuzzleTurnFrame(benchmark::State& state) {
    auto f = open("Solvetheunsolved");
    if (f) f->seconds(1); // the pieces are cut and placed at the scene's start
    auto* gc = f ? f->engine().findObjectOfType<GameControl>() : nullptr;
    if (!gc || !gc->Piece(0)) {
        state.SkipWithError("the puzzle scene did not load");
        return;
    }
    auto* input = f->engine().get<Input>();
    // Always the same piece: it comes upright every fourth tap while the others stay turned, so
    // the puzzle is never won and the taps never stop.
    const Rect piece = gc->Piece(0)->worldRect();
    const Vec2 at{piece.x + piece.w / 2, piece.y + piece.h / 2};
    Redrawn r{f->renderer()};
    int frame = 0;
    for (auto _ : state) {
        if (frame++ % 32 == 0) { // a quarter turn takes 30 frames
            state.PauseTiming();
            input->mouseButtonDown(at);
            f->step();
            input->mouseButtonUp(at);
            state.ResumeTiming();
        }
        f->step();
        r.add();
    }
    r.report(state);
}

void BM_Match3SwapFrame(benchmark::State& state) {
    auto f = open("MatchJumble");
    auto* board = f ? f->engine().findObjectOfType<MatchThreeEngine::Board>() : nullptr;
    if (!board) {
        state.SkipWithError("the match-three scene did not load");
        return;
    }
    f->seconds(1);
    Redrawn r{f->renderer()};
    long moves = 0, idle = 0;
    for (auto _ : state) {
        if (!board->IsBusy()) {
            state.PauseTiming();
            if (auto move = MatchThreeEngine::TileDataMatrixUtility::FindBestMove(board->Matrix())) {
                board->Select(board->GetTile(move->X1, move->Y1));
                board->Select(board->GetTile(move->X2, move->Y2));
                ++moves;
            } else {
                ++idle; // a board without a move deals itself again
            }
            state.ResumeTiming();
        }
        f->step();
        r.add();
    }
    r.report(state);
    state.counters["moves"] = static_cast<double>(moves);
    state.counters["framesPerMove"] = moves ? static_cast<double>(state.iterations()) / moves : 0;
}

// The 3D world without a camera picture, its models (four on the Nursery screen) standing in
// rows, against the same screen with them hidden. Every frame is drawn whole, as while a camera
// picture arrives.
void arShowcaseFrame(benchmark::State& state, bool models) {
    auto f = open("NurseryAR");
    if (!f) {
        state.SkipWithError("the 3D scene did not load");
        return;
    }
    f->seconds(1);
    int shown = 0;
    for (auto* m : f->scene().findObjectsOfType<render::ModelRenderer>()) {
        m->setEnabled(models);
        shown += m->isActiveAndEnabled();
    }
    f->steps(2);
    for (auto _ : state) {
        f->renderer()->invalidate();
        f->step();
    }
    state.counters["models"] = shown;
}
void BM_ARShowcaseFrameModelsHidden(benchmark::State& state) {
    arShowcaseFrame(state, false);
}
void BM_ARShowcaseFrameModels(benchmark::State& state) {
    arShowcaseFrame(state, true);
}

BENCHMARK(BM_HandGuideFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PuzzleTurnFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Match3SwapFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ARShowcaseFrameModelsHidden)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ARShowcaseFrameModels)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

BENCHMARK_MAIN();
