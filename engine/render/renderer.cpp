/*
 * Draws one frame by collecting the enabled drawables of the active and persistent scenes, sorting
 * them and letting them draw into a Painter, world first and overlay after. When keepsPixels()
 * holds, that painter is a FrameRecord, which is compared with the record of the frame on screen:
 * an equal frame is not painted, and a small change can be painted inside a clip. render()
 * presents only what drawFrame() reports as drawn. A renderer without pixels closes the code.
 */
#include "engine/render/renderer.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/drawable.h"
#include "engine/render/frame_record.h"
#include "engine/render/null_painter.h"
#include "engine/render/sprite_mask.h"

#include <algorithm>

namespace slate::render {
namespace {

// Visits a parent before its children, depth first. An inactive or dying object hides its whole
// subtree, and a visit returning false skips the children while the siblings are still walked.
template <class Visit> void walk(GameObject* o, Visit& visit) {
    if (!o->activeSelf() || o->isDestroying()) return;
    if (!visit(o)) return;
    for (GameObject* c : o->transform().children())
        walk(c, visit);
}

} // namespace

void Renderer::sceneLoaded(Engine& engine, Scene&) {
    sceneChanged();
    if (engine.contentDir().string() != contentDir_) {
        contentDir_ = engine.contentDir().string();
        setContentDir(contentDir_);
        invalidate(); // the same picture names may now be other files
    }
}

bool Renderer::drawFrame(Engine& engine) {
    // Catches a content folder that changed without a scene load; an empty one is ignored here.
    if (!engine.contentDir().empty() && engine.contentDir().string() != contentDir_) {
        contentDir_ = engine.contentDir().string();
        setContentDir(contentDir_);
        invalidate();
    }
    refreshSize();
    const bool recording = keepsPixels();
    if (recording) {
        if (!record_) {
            record_ = std::make_unique<FrameRecord>(painter());
            shown_ = std::make_unique<FrameRecord>(painter());
        }
        record_->begin(screenWidth(), screenHeight());
    } else {
        // Without a record the drawables paint directly, so drawing has to be open before the
        // clear below. A recorded frame opens it later, once a difference is known.
        startDrawing();
    }
    Painter& p = recording ? static_cast<Painter&>(*record_) : painter();
    Camera* camera = Camera::main(engine);
    p.clear(camera ? camera->backgroundColor : defaultBackground);

    DrawContext ctx{p, engine, camera, screenWidth(), screenHeight(), &masks_};
    if (camera) {
        ctx.unitPixels = camera->pixelsPerUnit();
        Vec3 c = camera->transform().position();
        ctx.viewCentre = {c.x, c.y};
    }
    // The context already points at masks_, so the shapes must be collected before the first
    // drawable draws.
    masks_.clear();
    SpriteMask::collectShapes(engine, ctx, masks_);

    world_.clear();
    overlay_.clear();
    int sequence = 0;
    auto visit = [&](GameObject* o) {
        bool ownsSubtree = false;
        for (auto& c : o->components()) {
            if (!c->enabled() || c->isDestroyed()) continue;
            auto* d = dynamic_cast<Drawable*>(c.get());
            if (!d) continue;
            if (d->space() == DrawSpace::Overlay) {
                overlay_.push_back({d, d->sortingOrder(), sequence++});
                // An overlay drawable takes over its subtree: the children are not listed
                // separately. The loop still goes on, so other drawables on this same object are
                // listed too.
                ownsSubtree = true;
            } else {
                world_.push_back({d, d->sortingOrder(), sequence++});
            }
        }
        return !ownsSubtree;
    };
    if (Scene* s = engine.activeScene())
        for (GameObject* r : s->roots())
            walk(r, visit);
    // Walked second with the same running sequence, so at equal order persistent drawables land
    // above those of the active scene.
    for (GameObject* r : engine.persistentScene().roots())
        walk(r, visit);

    // std::sort does not keep equal elements in place, so the sequence breaks ties: orders 1, 0, 1
    // with sequences 0, 1, 2 are drawn as 1, 0, 2.
    auto byOrder = [](const Entry& a, const Entry& b) {
        return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
    };
    std::sort(world_.begin(), world_.end(), byOrder);
    std::sort(overlay_.begin(), overlay_.end(), byOrder);
    // The lists are never merged, so an overlay of order -5 is still drawn after a world drawable
    // of order 100.
    for (auto& e : world_)
        e.drawable->draw(ctx);
    for (auto& e : overlay_)
        e.drawable->draw(ctx);

    bool drew = true;
    Rect region{0, 0, static_cast<float>(screenWidth()), static_cast<float>(screenHeight())};
    if (recording) {
        const bool sameSize = shownW_ == screenWidth() && shownH_ == screenHeight();
        // The shown record can stand for the pixels only if no redraw was forced, the size is the
        // one last painted and the painter reports itself settled; otherwise the whole frame is
        // replayed.
        const bool settled = !forceRedraw_ && sameSize && painterSettled();
        if (settled && record_->sameAs(*shown_)) {
            drew = false;
            frameKept();
        } else {
            // Only the part that can differ is drawn again (the whole frame, clipped to it):
            // a hand moving over a still screen costs its own rectangle.
            const bool part = settled && partialRedraws && record_->changedRegion(*shown_, region);
            startDrawing();
            if (part) painter().pushClip(region);
            painter().prepare(record_->commands());
            record_->replay(painter());
            if (part) painter().popClip();
            finishDrawing();
            // The record just painted becomes the shown one, and the old one is reused by begin()
            // next time. A kept frame skips this, so shown_ goes on describing what was last
            // painted.
            record_->swap(*shown_);
            shownW_ = screenWidth();
            shownH_ = screenHeight();
        }
    } else {
        finishDrawing();
    }
    forceRedraw_ = false;
    ++(drew ? drawn_ : kept_);

    // The counts cover what was collected this frame, even when nothing was painted; redrawn is
    // then empty.
    stats_.worldDrawables = static_cast<int>(world_.size());
    stats_.overlayDrawables = static_cast<int>(overlay_.size());
    stats_.masks = static_cast<int>(masks_.size());
    stats_.drew = drew;
    stats_.redrawn = drew ? region : Rect{0, 0, 0, 0};
    return drew;
}

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

void Renderer::render(Engine& engine) {
    if (drawFrame(engine)) present();
}

namespace {

// Runs the whole frame path on a NullPainter, keeping a size but no pixels: screenshots fail with
// a logged error and every pixel reads as clear.
class NullRenderer : public Renderer {
  public:
    NullRenderer(int w, int h) : painter_(w, h) {}
    int screenWidth() const override { return painter_.width(); }
    int screenHeight() const override { return painter_.height(); }
    void handleResize(int w, int h) override { painter_.resize(std::max(1, w), std::max(1, h)); }
    bool windowed() const override { return false; }
    Painter& painter() override { return painter_; }
    bool saveScreenshot(const std::string& path) override {
        log::error("Screenshot " + path + " not written: the null renderer draws no pixels.");
        return false;
    }
    Color readPixel(int, int) override { return Color::clear(); }
    void setContentDir(const std::string& dir) override { painter_.setContentDir(dir); }

  private:
    NullPainter painter_;
};

} // namespace

// Sides below 1 are raised to 1 here because the constructor passes them on as given; handleResize
// does the same.
std::unique_ptr<Renderer> createNullRenderer(int width, int height) {
    return std::make_unique<NullRenderer>(std::max(1, width), std::max(1, height));
}

} // namespace slate::render
