#pragma once
// The drawing service. Each frame (Service::render) it clears the output with the main
// camera's background colour, draws the world drawables with the camera, then the overlay
// drawables (see drawable.h), and shows the frame.
//
// Backends draw identical pictures: a window with SDL's software renderer, a headless
// offscreen window (no display needed; screenshots and pixel reads work), and a null
// backend that draws nothing but counts painter calls (engine-cost benchmarks, tests that
// need no pixels).
#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/render/drawable.h"

#include <memory>
#include <string>
#include <vector>

namespace slate::render {

class FrameRecord;
class Painter;

struct RendererOptions {
    bool headless = false;
    int width = 1280;
    int height = 720;
    std::string title = "Slate";
    bool resizable = true;
};

// What the last frame drew.
struct FrameStats {
    int worldDrawables = 0;
    int overlayDrawables = 0;
    int masks = 0;
    bool drew = false; // false: the frame was the one already shown, no pixel was touched
    Rect redrawn;      // the part of the screen drawn again (empty when none was)
};

class Renderer : public Service {
  public:
    Renderer();
    ~Renderer() override;

    // Current output size in pixels.
    virtual int screenWidth() const = 0;
    virtual int screenHeight() const = 0;
    // The platform loop calls this when the window changed size.
    virtual void handleResize(int width, int height) = 0;
    virtual bool windowed() const = 0;

    virtual Painter& painter() = 0;
    // PNG of the last rendered frame. False (with an error line) if it could not be written.
    virtual bool saveScreenshot(const std::string& path) = 0;
    // A pixel of the last rendered frame, in painter coordinates (top-left origin, y down).
    // Transparent black outside the output or on the null backend.
    virtual Color readPixel(int x, int y) = 0;

    // Colour used when the scene has no camera.
    Color defaultBackground = Color::rgb255(250, 246, 236);

    // Service hook: draws and presents one frame.
    void render(Engine& engine) override;
    // Draws one frame without presenting it (render() = drawFrame() + present()). Backends
    // that keep their pixels leave them alone when the frame asks for exactly what the last
    // drawn one did (see FrameRecord). Returns whether pixels were drawn.
    bool drawFrame(Engine& engine);
    const FrameStats& lastFrame() const { return stats_; }
    // The next frame is drawn in full even if it asks for the same as the last (the window
    // was uncovered, a picture file changed under the same name).
    void invalidate() { forceRedraw_ = true; }
    // Backends that keep their pixels draw only the part of a frame that can differ from the
    // one shown (off: every drawn frame is drawn whole, to compare or to measure).
    bool partialRedraws = true;
    // Frames drawn and frames left as they were, since start.
    long long framesDrawn() const { return drawn_; }
    long long framesKept() const { return kept_; }
    // Busy while the last frame changed the picture or drew something only roughly.
    double secondsUntilDue(const Engine&) const override { return stats_.drew || forceRedraw_ ? 0 : kNotDue; }

    // Folder that picture and font paths are relative to (the engine's content folder
    // is taken over when a scene loads and at every frame).
    virtual void setContentDir(const std::string& dir) = 0;
    void sceneLoaded(Engine& engine, Scene&) override;

  protected:
    // Reads the output size before a frame is laid out.
    virtual void refreshSize() {}
    virtual void startDrawing() {}
    virtual void finishDrawing() {}
    virtual void present() {}
    // Backends whose output keeps its pixels between frames compare frame records.
    virtual bool keepsPixels() const { return false; }
    // False when the painter's last frame drew something provisionally (a picture stretched
    // on the fly while it was animating) that a settled redraw would draw differently.
    virtual bool painterSettled() { return true; }
    // The frame asked for what was shown: nothing was drawn.
    virtual void frameKept() {}
    // A scene was loaded: what it does not draw may be let go.
    virtual void sceneChanged() {}

  private:
    struct Entry {
        Drawable* drawable;
        int order;
        int sequence;
    };
    FrameStats stats_;
    std::string contentDir_;
    std::vector<Entry> world_, overlay_;
    std::vector<MaskShape> masks_;
    std::unique_ptr<FrameRecord> record_, shown_;
    int shownW_ = 0, shownH_ = 0;
    bool forceRedraw_ = true;
    long long drawn_ = 0, kept_ = 0;
};

// A window (or, with headless, an offscreen surface). Returns null with an error line if
// SDL cannot give us a renderer. Content paths resolve against contentDir (default: the
// source tree's content folder until a scene loads).
std::unique_ptr<Renderer> createRenderer(const RendererOptions& options, const std::string& contentDir = {});
// Draws nothing; the painter counts calls (see NullPainter).
std::unique_ptr<Renderer> createNullRenderer(int width, int height);

} // namespace slate::render
