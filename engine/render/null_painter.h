/*
 * Stands in for a drawing painter where only layout and the amount of drawing matter. The base
 * class turns each drawing call into a command and hands it to an execute overload; here an
 * overload at most adds to counts and keeps nothing of the command. The tallies run on across
 * frames until resetCounts is called.
 */
#pragma once
// A painter that draws nothing and counts what it was asked to draw. Picture sizes come
// from the files' headers, text sizes from a rough estimate, so layout code still works.
#include "engine/render/painter.h"

#include <filesystem>
#include <map>
#include <string>

namespace slate::render {

struct PainterCounts {
    int clears = 0, rects = 0, roundRects = 0, circles = 0, lines = 0, images = 0, maskedImages = 0,
        texts = 0, clips = 0, triangles = 0, pixelImages = 0;
    int total() const {
        return clears + rects + roundRects + circles + lines + images + maskedImages + texts + clips +
               triangles + pixelImages;
    }
};

class NullPainter : public Painter {
  public:
    NullPainter(int width, int height) : w_(width), h_(height) {}
    // Changes only what width() and height() report; counts and known picture sizes stay.
    void resize(int width, int height) { w_ = width, h_ = height; }
    void setContentDir(std::filesystem::path dir) { contentDir_ = std::move(dir); }

    PainterCounts counts;
    void resetCounts() { counts = {}; }

    int width() const override { return w_; }
    int height() const override { return h_; }
    Vec2 imageSize(const std::string& picture) override;
    Vec2 measureText(const std::string& utf8, const TextStyle& style, float wrapWidth = 0) override;

    void execute(const draw::Clear&) override { ++counts.clears; }
    void execute(const draw::FillRect&) override { ++counts.rects; }
    void execute(const draw::FillRoundRect&) override { ++counts.roundRects; }
    // Shares the fills' tally, so a box both filled and stroked counts two.
    void execute(const draw::StrokeRoundRect&) override { ++counts.roundRects; }
    void execute(const draw::FillCircle&) override { ++counts.circles; }
    void execute(const draw::Line&) override { ++counts.lines; }
    void execute(const draw::Image&) override { ++counts.images; }
    void execute(const draw::ImageQuad&) override { ++counts.images; }
    void execute(const draw::ImageSliced&) override { ++counts.images; }
    void execute(const draw::ImageMasked&) override { ++counts.maskedImages; }
    void execute(const draw::Triangles& c) override {
        // Counted per triangle, not per command: 12 vertices add 4, one or two left over add
        // nothing, and total() therefore mixes triangles with calls.
        counts.triangles += static_cast<int>(c.vertices.size() / 3);
    }
    void execute(const draw::Pixels&) override { ++counts.pixelImages; }
    void execute(const draw::Text&) override { ++counts.texts; }
    void execute(const draw::PushClip&) override { ++counts.clips; }
    // Left uncounted, so a push and its pop make one clip.
    void execute(const draw::PopClip&) override {}

  private:
    int w_, h_;
    std::filesystem::path contentDir_;
    // Keyed by the name as given to imageSize, before it is joined to the content folder.
    std::map<std::string, Vec2> sizes_;
};

} // namespace slate::render
