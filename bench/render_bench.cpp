// Frame cost of drawing. Three cases:
//  * a busy screen (1000 sprites + 200 button-like boxes with labels) with the null painter:
//    the engine's own cost of ticking, collecting, sorting and issuing draws;
//  * the same screen drawn by the headless software renderer at 1080x1920 (real pixels);
//  * the tracing case: one masked guide sprite under 300 disc stamps, one new stamp per frame.
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/services.h"
#include "engine/render/camera.h"
#include "engine/render/drawable.h"
#include "engine/render/painter.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_mask.h"
#include "engine/render/sprite_renderer.h"

#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace slate;
using namespace slate::render;

namespace {

// A minimal RGBA PNG writer (uncompressed deflate blocks), so the benchmark makes its own
// pictures without depending on authored content.
uint32_t crc32(const uint8_t* d, size_t n, uint32_t c = 0xffffffffu) {
    // The closing inversion is left to the caller, so the result is the running register and can
    // be passed back as c to continue over more bytes.
    for (size_t i = 0; i < n; ++i) {
        c ^= d[i];
        // Reflected CRC-32, one bit at a time: 0u - (c & 1) is all ones when the low bit is set
        // and zero otherwise, which applies the polynomial without a branch.
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1)));
    }
    return c;
}
// Builds the picture in memory (rows, then the zlib stream around them) and writes it chunk by
// chunk. px is asked for each pixel once, row by row from the top left.
void writePng(const fs::path& file, int w, int h, const std::function<std::array<uint8_t, 4>(int, int)>& px) {
    std::vector<uint8_t> raw;
    for (int y = 0; y < h; ++y) {
        // Each PNG row starts with its filter type; 0 means the bytes follow unfiltered. A 128 px
        // row is thus 1 + 128 * 4 = 513 bytes.
        raw.push_back(0);
        for (int x = 0; x < w; ++x) {
            auto p = px(x, y);
            raw.insert(raw.end(), p.begin(), p.end());
        }
    }
    std::vector<uint8_t> z{0x78, 0x01};
    // Adler-32 of the uncompressed bytes, filter bytes included. b must add the a just updated, so
    // the order of the two assignments matters.
    uint32_t a = 1, b = 0;
    for (uint8_t v : raw)
        a = (a + v) % 65521, b = (b + a) % 65521;
    // A stored block's length has 16 bits, hence the cut at 65535: the 128 x 128 badge has 65664
    // bytes and becomes blocks of 65535 and 129. The off == 0 test still gives empty data its one
    // final block.
    for (size_t off = 0; off < raw.size() || off == 0; off += 65535) {
        size_t n = std::min<size_t>(65535, raw.size() - off);
        bool last = off + n >= raw.size();
        z.push_back(last ? 1 : 0);
        // Length, then its complement, both low byte first: 129 is written as 81 00 7e ff.
        z.push_back(n & 0xff), z.push_back(n >> 8), z.push_back(~n & 0xff), z.push_back((~n >> 8) & 0xff);
        z.insert(z.end(), raw.begin() + off, raw.begin() + off + n);
        if (last) break;
    }
    // The checksum goes high byte first, unlike the block lengths. Both sums are below 65521, so b
    // << 16 | a fits 32 bits.
    for (int s = 24; s >= 0; s -= 8)
        z.push_back(((b << 16 | a) >> s) & 0xff);
    std::ofstream out(file, std::ios::binary);
    auto be = [&](uint32_t v) {
        for (int s = 24; s >= 0; s -= 8)
            out.put(static_cast<char>((v >> s) & 0xff));
    };
    // The length counts the data alone, while the CRC covers the type and the data. type must have
    // at least four characters, as exactly four are copied.
    auto chunk = [&](const char* type, const std::vector<uint8_t>& data) {
        be(static_cast<uint32_t>(data.size()));
        std::vector<uint8_t> td(type, type + 4);
        td.insert(td.end(), data.begin(), data.end());
        out.write(reinterpret_cast<const char*>(td.data()), static_cast<std::streamsize>(td.size()));
        be(crc32(td.data(), td.size()) ^ 0xffffffffu);
    };
    out.write("\x89PNG\r\n\x1a\n", 8);
    std::vector<uint8_t> ihdr;
    for (uint32_t v : {uint32_t(w), uint32_t(h)})
        for (int s = 24; s >= 0; s -= 8)
            ihdr.push_back((v >> s) & 0xff);
    // 8 bits per channel, colour type 6 (RGBA), then the standard compression and filter methods
    // and no interlacing.
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    chunk("IHDR", ihdr);
    chunk("IDAT", z);
    chunk("IEND", {});
}

// The pictures are made on the first call and the same folder is returned afterwards. The process
// id in its name keeps benchmarks running side by side out of each other's files.
const fs::path& content() {
    static fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("slate-bench-render-" + std::to_string(::getpid()));
        // An ofstream creates no folders, so these must exist before the first writePng.
        fs::create_directories(d / "pictures");
        fs::create_directories(d / "fonts");
        // A round badge with soft edges, like the app's picture cards.
        writePng(d / "pictures/badge.png", 128, 128, [](int x, int y) -> std::array<uint8_t, 4> {
            // 63.5 is the middle of pixels 0 to 127. Alpha is full up to radius 59 and gone at 60;
            // at 59.5 it is 127.
            float dx = x - 63.5f, dy = y - 63.5f, r = std::sqrt(dx * dx + dy * dy);
            uint8_t a = static_cast<uint8_t>(std::clamp(60.f - r, 0.f, 1.f) * 255);
            return {static_cast<uint8_t>(100 + x), static_cast<uint8_t>(200 - y), 180, a};
        });
        // A letter-sized guide stroke picture.
        writePng(d / "pictures/guide.png", 400, 900, [](int x, int y) -> std::array<uint8_t, 4> {
            // A slanted band about 120 px wide: its centre is column 200 at row 450 and column 65
            // at row 0, so it stays inside the picture over the full height.
            bool on = std::abs(x - 200 - (y - 450) * 0.3f) < 60;
            return {240, 120, 40, static_cast<uint8_t>(on ? 255 : 0)};
        });
        // Without this font on the machine the fonts folder stays empty, and label costs may then
        // not compare with those of a machine that has it.
        for (const char* f : {"/usr/share/fonts/truetype/andika/Andika-Bold.ttf"})
            if (fs::exists(f))
                fs::copy_file(f, d / "fonts/Andika-Bold.ttf", fs::copy_options::overwrite_existing);
        return d;
    }();
    return dir;
}

// Stands in for a UI button: a rounded box with a label, drawn over the world.
class BoxButton : public Component, public Drawable {
  public:
    Rect box;
    std::string label;
    DrawSpace space() const override { return DrawSpace::Overlay; }
    void draw(DrawContext& ctx) override {
        ctx.painter.fillRoundRect(box, 16, Color::rgb255(255, 200, 60));
        TextStyle s;
        s.size = 28;
        ctx.painter.drawText(label, s, box);
    }
};

// The busy screen of both BusyFrame cases; only the backend differs, so the gap between their
// times is the cost of the pixels.
struct BusyScene {
    explicit BusyScene(platform::RenderBackend backend) {
        engine = slate::bench::engineWithCamera(backend, content(), "Busy");
        Scene& s = *engine->activeScene();
        GameObject* group = s.createObject("Sprites");
        for (int i = 0; i < 1000; ++i) {
            GameObject* o = s.createObject("Sprite", group);
            // 25 columns by 40 rows, x from -2.7 to 2.58 and y from -4.8 to 4.56, which about
            // fills the camera's 5.6 x 10 units. The spacing is under half a sprite's size, so
            // neighbours overlap.
            o->transform().setLocalPosition({(i % 25) * 0.22f - 2.7f, (i / 25) * 0.24f - 4.8f, 0});
            auto* r = o->addComponent<SpriteRenderer>();
            r->setSprite("pictures/badge.png");
            r->setSize({0.5f, 0.5f}); // about 96 px on screen
            // Seven orders in rotation, so creation order is not drawing order and the sort has
            // work to do.
            r->setSortingOrder(i % 7);
        }
        GameObject* ui = s.createObject("Buttons");
        for (int i = 0; i < 200; ++i) {
            auto* b = s.createObject("Button", ui)->addComponent<BoxButton>();
            // 8 columns by 25 rows with 10 px gaps; the last box ends at 1050 x 1860, inside the
            // 1080 x 1920 screen.
            b->box = {static_cast<float>((i % 8) * 130 + 20), static_cast<float>((i / 8) * 74 + 20), 120, 64};
            // The labels repeat 1 to 26, so 200 buttons share 26 different texts.
            b->label = std::to_string(i % 26 + 1);
        }
        engine->step(1.0 / 60); // pictures and labels load on the first frame
    }
    std::unique_ptr<Engine> engine;
};

void BM_BusyFrame_NullPainter(benchmark::State& state) {
    BusyScene scene(platform::RenderBackend::Null);
    for (auto _ : state)
        scene.engine->step(1.0 / 60);
    // Read after the loop, so these are the counts of the last frame.
    state.counters["drawables"] = scene.engine->get<Renderer>()->lastFrame().worldDrawables +
                                  scene.engine->get<Renderer>()->lastFrame().overlayDrawables;
}
BENCHMARK(BM_BusyFrame_NullPainter)->Unit(benchmark::kMillisecond);

void BM_BusyFrame_Headless1080x1920(benchmark::State& state) {
    BusyScene scene(platform::RenderBackend::Headless);
    for (auto _ : state)
        scene.engine->step(1.0 / 60);
    scene.engine->get<Renderer>()->saveScreenshot(
        (fs::temp_directory_path() / "slate-bench-busy.png").string());
}
BENCHMARK(BM_BusyFrame_Headless1080x1920)->Unit(benchmark::kMillisecond);

// A guide picture with stamps gathered under one Masks object, so that they can be removed
// together. No frame is stepped here: each benchmark decides what is drawn before its timing
// starts.
struct TracingScene {
    TracingScene() {
        engine = slate::bench::engineWithCamera(platform::RenderBackend::Headless, content(), "Tracing");
        Scene& s = *engine->activeScene();
        GameObject* g = s.createObject("Guide");
        auto* r = g->addComponent<SpriteRenderer>();
        r->setSprite("pictures/guide.png");
        r->setPixelsPerUnit(100); // 4 x 9 units, about 770 x 1730 px
        // The guide shows only where no stamp lies, so each stamp cuts a hole in it.
        r->setMaskInteraction(MaskInteraction::VisibleOutsideMask);
        masks = s.createObject("Masks");
    }
    void stamp() {
        // The stamps wander along a wave: number 100 has t = 3 and lands at x = 0.21, y = -1. y
        // climbs from -4 towards 4 and starts over after about 267 stamps.
        float t = static_cast<float>(count++) * 0.03f;
        GameObject* o = engine->activeScene()->createObject("Stamp", masks);
        o->transform().setPosition({std::sin(t) * 1.5f, std::fmod(t, 8.f) - 4, 0});
        o->addComponent<SpriteMask>()->size = {0.6f, 0.6f};
    }
    void clearStamps() {
        // The stamps go with their parent. masks dangles from here until the next line replaces
        // it, and stamp() needs it valid. count runs on, so new stamps continue along the wave.
        engine->activeScene()->destroyImmediate(masks);
        masks = engine->activeScene()->createObject("Masks");
    }
    std::unique_ptr<Engine> engine;
    // Owned by the engine's scene, not by this struct.
    GameObject* masks;
    int count = 0;
};

void BM_Tracing_OneNewStampPerFrame(benchmark::State& state) {
    TracingScene scene;
    int frames = 0;
    for (auto _ : state) {
        // The timed frames of a round thus draw 301 to 400 stamps, and the count never grows past
        // that however many iterations are run.
        if (frames % 100 == 0) { // back to 300 stamps, drawn once, outside the timing
            state.PauseTiming();
            scene.clearStamps();
            for (int i = 0; i < 300; ++i)
                scene.stamp();
            scene.engine->step(1.0 / 60);
            state.ResumeTiming();
        }
        scene.stamp();
        scene.engine->step(1.0 / 60);
        ++frames;
    }
    state.counters["masks"] = scene.engine->get<Renderer>()->lastFrame().masks;
    scene.engine->get<Renderer>()->saveScreenshot(
        (fs::temp_directory_path() / "slate-bench-tracing.png").string());
}
BENCHMARK(BM_Tracing_OneNewStampPerFrame)->Unit(benchmark::kMillisecond);

// Worst case: every stamp applied again (the guide moved, or a stamp was removed).
void BM_Tracing_Rebuild300Stamps(benchmark::State& state) {
    TracingScene scene;
    for (int i = 0; i < 300; ++i)
        scene.stamp();
    // Loads the picture and applies the 300 stamps once, so the loop times only the repeats.
    scene.engine->step(1.0 / 60);
    auto* guide = scene.engine->activeScene()->find("Guide");
    float x = 0;
    for (auto _ : state) {
        // Switches between 0 and 0.01 units (about 2 px), so the guide has really moved in every
        // frame yet never drifts away from its stamps.
        x = x == 0 ? 0.01f : 0;
        guide->transform().setLocalPosition({x, 0, 0});
        scene.engine->step(1.0 / 60);
    }
}
BENCHMARK(BM_Tracing_Rebuild300Stamps)->Unit(benchmark::kMillisecond);

// Only the clear and the present: the floor of a software frame at this size.
void BM_EmptyFrame_Headless1080x1920(benchmark::State& state) {
    TracingScene scene;
    // With the guide off and no stamps made, the scene has nothing left to show, while engine,
    // camera and screen size match the tracing cases.
    scene.engine->activeScene()->find("Guide")->setActive(false);
    for (auto _ : state)
        scene.engine->step(1.0 / 60);
}
BENCHMARK(BM_EmptyFrame_Headless1080x1920)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
