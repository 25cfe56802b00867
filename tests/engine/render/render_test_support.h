#pragma once
// Shared set-up for the render tests: a content folder of small generated pictures (so the
// tests need no authored content), a headless 400x300 scene with a camera showing 3 world
// units vertically (100 pixels per unit), and pixel checks with a tolerance.
#include "engine/render/camera.h"
#include "engine/render/drawable.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "tests/support/scene_fixture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <unistd.h>

namespace rendertest {

namespace fs = std::filesystem;
using namespace slate;
using namespace slate::render;

inline const Color kBackground = Color::rgb255(20, 30, 40);
inline const Color kRed{1, 0, 0};
inline const Color kBlue{0, 0, 1};
inline const Color kGreen{0, 1, 0};
inline const Color kYellow{1, 1, 0};
inline const Color kWhite{1, 1, 1};

// Writes a w x h picture whose pixel colours come from fn(x, y).
inline void writePicture(const fs::path& file, int w, int h, const std::function<Color(int, int)>& fn) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color c = fn(x, y);
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch)[x] =
                (uint32_t(c.a8()) << 24) | (uint32_t(c.r8()) << 16) | (uint32_t(c.g8()) << 8) | c.b8();
        }
    IMG_SavePNG(s, file.c_str());
    SDL_FreeSurface(s);
}

inline fs::path findFont(const std::string& name) {
    for (fs::path dir :
         {fs::path(SLATE_CONTENT_DIR) / "fonts", fs::path("/usr/share/fonts/truetype/andika"),
          fs::path("/usr/share/fonts/truetype/noto"), fs::path("/usr/share/fonts/truetype/lohit-devanagari")})
        if (fs::exists(dir / name)) return dir / name;
    return {};
}

inline const fs::path& contentDir() {
    static fs::path dir = [] {
        // One folder per test process: ctest runs the cases as parallel processes, and a
        // picture half-written by one must never be read by another.
        fs::path d = fs::temp_directory_path() / ("slate-render-content-" + std::to_string(::getpid()));
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(fs::temp_directory_path() / ("slate-render-content-" + std::to_string(::getpid())),
                           ec);
        });
        fs::create_directories(d / "pictures");
        fs::create_directories(d / "fonts");
        auto pic = d / "pictures";
        writePicture(pic / "white.png", 100, 100, [](int, int) { return kWhite; });
        writePicture(pic / "red.png", 100, 100, [](int, int) { return kRed; });
        writePicture(pic / "blue.png", 100, 100, [](int, int) { return kBlue; });
        // Top half red, bottom half blue: shows rotations and flips.
        writePicture(pic / "halves.png", 100, 100, [](int, int y) { return y < 50 ? kRed : kBlue; });
        // Left half red, right half blue.
        writePicture(pic / "sides.png", 100, 100, [](int x, int) { return x < 50 ? kRed : kBlue; });
        // A 10-pixel green frame around a yellow middle, for nine-slicing.
        writePicture(pic / "frame.png", 30, 30, [](int x, int y) {
            return (x < 10 || y < 10 || x >= 20 || y >= 20) ? kGreen : kYellow;
        });
        // Opaque on the left half only: a picture mask.
        writePicture(pic / "left-mask.png", 100, 100,
                     [](int x, int) { return x < 50 ? kWhite : Color::clear(); });
        // A large picture, drawn far below its size.
        writePicture(pic / "big-stripes.png", 512, 512,
                     [](int x, int) { return (x / 4) % 2 ? kWhite : kBlue; });
        for (auto name : {"Andika-Bold.ttf", "NotoSansDevanagari-Regular.ttf", "Lohit-Devanagari.ttf"}) {
            fs::path src = findFont(name);
            if (!src.empty()) fs::copy_file(src, d / "fonts" / name, fs::copy_options::overwrite_existing);
        }
        return d;
    }();
    return dir;
}

inline std::string describe(Color c) {
    std::ostringstream s;
    s << "(" << int(c.r8()) << ", " << int(c.g8()) << ", " << int(c.b8()) << ")";
    return s.str();
}

inline bool near(Color a, Color b, int tol) {
    return std::abs(a.r8() - b.r8()) <= tol && std::abs(a.g8() - b.g8()) <= tol &&
           std::abs(a.b8() - b.b8()) <= tol;
}

inline ::testing::AssertionResult pixelIs(Renderer& r, int x, int y, Color want, int tol = 6) {
    Color got = r.readPixel(x, y);
    if (near(got, want, tol)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel (" << x << ", " << y << ") is " << describe(got) << ", expected " << describe(want);
}

inline fs::path outputDir() {
    fs::path d = fs::path(SLATE_BINARY_DIR) / "render-test-output";
    fs::create_directories(d);
    return d;
}

// A drawable that runs a function; overlay by default, so it draws in painter pixels.
class Sketch : public Component, public Drawable {
  public:
    std::function<void(DrawContext&)> fn;
    DrawSpace where = DrawSpace::Overlay;
    int order = 0;
    DrawSpace space() const override { return where; }
    int sortingOrder() const override { return order; }
    void draw(DrawContext& ctx) override {
        if (fn) fn(ctx);
    }
};

inline slate::testing::FixtureOptions
options(platform::RenderBackend backend = platform::RenderBackend::Headless) {
    slate::testing::FixtureOptions o;
    o.render = backend;
    o.width = 400;
    o.height = 300;
    o.contentDir = contentDir();
    o.loadSceneList = false;
    return o;
}

class RenderTest : public ::testing::Test {
  protected:
    explicit RenderTest(platform::RenderBackend backend = platform::RenderBackend::Headless)
        : f(options(backend)) {
        scene = &f.emptyScene();
        GameObject* c = scene->createObject("Main Camera");
        c->transform().setLocalPosition({0, 0, -10});
        camera = c->addComponent<Camera>();
        camera->orthographicSize = 1.5f; // 300 px / 3 units = 100 px per unit
        camera->backgroundColor = kBackground;
    }

    Renderer& renderer() { return *f.renderer(); }

    SpriteRenderer* sprite(const std::string& name, const std::string& picture, Vec3 position, int order = 0,
                           GameObject* parent = nullptr) {
        GameObject* o = scene->createObject(name, parent);
        o->transform().setLocalPosition(position);
        auto* s = o->addComponent<SpriteRenderer>();
        s->setSprite(picture);
        s->setSortingOrder(order);
        return s;
    }
    Sketch* sketch(std::function<void(DrawContext&)> fn, int order = 0) {
        auto* s = scene->createObject("Sketch")->addComponent<Sketch>();
        s->fn = std::move(fn);
        s->order = order;
        return s;
    }
    void frame() { f.step(); }

    slate::testing::SceneFixture f;
    Scene* scene = nullptr;
    Camera* camera = nullptr;
};

} // namespace rendertest
