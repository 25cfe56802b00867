#pragma once
// A headless engine with Input and the EventSystem, a canvas of a chosen screen size, and
// helpers to build UI objects and feed a pointer.
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/platform/components.h"
#include "engine/render/painter.h"
#include "engine/ui/ui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace uitest {

using namespace slate;
using namespace slate::ui;

inline EngineConfig headless() {
    EngineConfig c;
    c.fixedDt = 1.0 / 60;
    c.headless = true;
    return c;
}

struct Rig {
    Engine engine{headless()};
    Input* input = nullptr;
    EventSystem* events = nullptr;
    Scene* scene = nullptr;
    Canvas* canvas = nullptr;

    explicit Rig(int w = 1080, int h = 1920) {
        platform::registerEngineComponents(engine.registry());
        input = engine.add(std::make_unique<Input>());
        events = engine.add(std::make_unique<EventSystem>());
        scene = &engine.loadEmptyScene();
        GameObject* c = scene->createObject("Canvas");
        canvas = c->addComponent<Canvas>();
        canvas->setScreenSizeOverride(w, h);
    }

    // A UI object with a rectangle under `parent` (the canvas when null).
    RectTransform* rect(const std::string& name, GameObject* parent = nullptr, Vec2 anchorMin = {0.5f, 0.5f},
                        Vec2 anchorMax = {0.5f, 0.5f}, Vec2 pivot = {0.5f, 0.5f}, Vec2 pos = {0, 0},
                        Vec2 size = {100, 100}) {
        GameObject* o = scene->createObject(name, parent ? parent : &canvas->gameObject());
        auto* rt = o->addComponent<RectTransform>();
        rt->anchorMin = anchorMin;
        rt->anchorMax = anchorMax;
        rt->pivot = pivot;
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        return rt;
    }
    // A button with an image, centred at a screen point (reference pixels = screen pixels
    // at scale 1), under `parent`.
    Button* button(const std::string& name, GameObject* parent = nullptr, Vec2 pos = {0, 0},
                   Vec2 size = {200, 100}) {
        RectTransform* rt = rect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
        rt->gameObject().addComponent<Image>();
        return rt->gameObject().addComponent<Button>();
    }

    void step(int n = 1) {
        for (int i = 0; i < n; ++i)
            engine.step(1.0 / 60);
    }
    // Mouse: one frame each.
    void down(Vec2 p) {
        input->mouseButtonDown(p);
        step();
    }
    void moveTo(Vec2 p) {
        input->mouseMove(p);
        step();
    }
    void up(Vec2 p) {
        input->mouseButtonUp(p);
        step();
    }
    void tap(Vec2 p) {
        down(p);
        up(p);
    }
    // Press at a, move in `steps` frames to b, release there.
    void drag(Vec2 a, Vec2 b, int steps = 5) {
        down(a);
        for (int i = 1; i <= steps; ++i)
            moveTo(a + (b - a) * (float(i) / float(steps)));
        up(b);
    }
};

// A painter that records what it was asked to draw.
struct Op {
    std::string kind; // fillRect, roundRect, stroke, image, sliced, quad, text, push, pop
    Rect rect;
    Color color;
    std::string what; // picture or text
    float value = 0;  // radius, font size, slice scale
    slate::render::TextStyle style;
};

class RecordingPainter : public slate::render::Painter {
  public:
    RecordingPainter(int w, int h) : w_(w), h_(h) {}
    std::vector<Op> ops;
    int width() const override { return w_; }
    int height() const override { return h_; }
    void execute(const slate::render::draw::Clear&) override {}
    void execute(const slate::render::draw::FillRect& c) override {
        ops.push_back({"fillRect", c.rect, c.color, "", 0, {}});
    }
    void execute(const slate::render::draw::FillRoundRect& c) override {
        ops.push_back({"roundRect", c.rect, c.color, "", c.radius, {}});
    }
    void execute(const slate::render::draw::StrokeRoundRect& c) override {
        ops.push_back({"stroke", c.rect, c.color, "", c.radius, {}});
    }
    void execute(const slate::render::draw::FillCircle&) override {}
    void execute(const slate::render::draw::Line&) override {}
    void execute(const slate::render::draw::Image& c) override {
        ops.push_back({"image", c.dst, c.tint, c.picture, 0, {}});
    }
    void execute(const slate::render::draw::ImageQuad& c) override {
        const auto& q = c.corners;
        ops.push_back(
            {"quad", Rect{q[0].x, q[0].y, q[2].x - q[0].x, q[2].y - q[0].y}, c.tint, c.picture, 0, {}});
    }
    void execute(const slate::render::draw::ImageSliced& c) override {
        ops.push_back({"sliced", c.dst, c.tint, c.picture, c.scale, {}});
    }
    void execute(const slate::render::draw::ImageMasked&) override {}
    void execute(const slate::render::draw::Triangles&) override {}
    void execute(const slate::render::draw::Pixels&) override {}
    void execute(const slate::render::draw::Text& c) override {
        ops.push_back({"text", c.box, c.style.color, c.text, c.style.size, c.style});
    }
    void execute(const slate::render::draw::PushClip& c) override {
        ops.push_back({"push", c.rect, {}, "", 0, {}});
    }
    void execute(const slate::render::draw::PopClip&) override { ops.push_back({"pop", {}, {}, "", 0, {}}); }
    Vec2 imageSize(const std::string&) override { return imageSizeResult; }
    // 20 px per code point at size 40, scaled; enough to check caret placement.
    Vec2 measureText(const std::string& t, const slate::render::TextStyle& s, float = 0) override {
        float n = 0;
        for (unsigned char c : t)
            if ((c & 0xC0) != 0x80) ++n;
        return {n * s.size * 0.5f, s.size};
    }

    Vec2 imageSizeResult{0, 0};

    std::vector<Op> only(const std::string& kind) const {
        std::vector<Op> out;
        for (auto& o : ops)
            if (o.kind == kind) out.push_back(o);
        return out;
    }

  private:
    int w_, h_;
};

// Draws one canvas into a recording painter.
inline std::vector<Op> drawCanvas(Rig& rig, int w, int h, RecordingPainter* keep = nullptr) {
    RecordingPainter local(w, h);
    RecordingPainter& p = keep ? *keep : local;
    slate::render::DrawContext ctx{p, rig.engine, nullptr, w, h, nullptr};
    rig.canvas->draw(ctx);
    return p.ops;
}

inline void expectRect(Rect got, Rect want, float tol = 0.01f) {
    EXPECT_NEAR(got.x, want.x, tol) << "x";
    EXPECT_NEAR(got.y, want.y, tol) << "y";
    EXPECT_NEAR(got.w, want.w, tol) << "w";
    EXPECT_NEAR(got.h, want.h, tol) << "h";
}

} // namespace uitest
