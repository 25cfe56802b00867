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
    void resize(int width, int height) { w_ = width, h_ = height; }
    void setContentDir(std::filesystem::path dir) { contentDir_ = std::move(dir); }

    PainterCounts counts;
    void resetCounts() { counts = {}; }

    int width() const override { return w_; }
    int height() const override { return h_; }
    void clear(Color) override { ++counts.clears; }
    void fillRect(Rect, Color) override { ++counts.rects; }
    void fillRoundRect(Rect, float, Color) override { ++counts.roundRects; }
    void strokeRoundRect(Rect, float, float, Color) override { ++counts.roundRects; }
    void fillCircle(Vec2, float, Color) override { ++counts.circles; }
    void drawLine(const std::vector<Vec2>&, float, Color) override { ++counts.lines; }
    void drawImage(const std::string&, Rect, Rect, Color) override { ++counts.images; }
    void drawImageQuad(const std::string&, Rect, const std::array<Vec2, 4>&, Color) override {
        ++counts.images;
    }
    void drawImageSliced(const std::string&, Rect, Rect, Color, float) override { ++counts.images; }
    void drawImageQuadMasked(const std::string&, Rect, const std::array<Vec2, 4>&, Color,
                             const std::vector<MaskShape>&, bool) override {
        ++counts.maskedImages;
    }
    void drawTriangles(const std::vector<ColorVertex>& v) override {
        counts.triangles += static_cast<int>(v.size() / 3);
    }
    void drawPixels(const std::string&, const PixelImage&, Rect) override { ++counts.pixelImages; }
    Vec2 imageSize(const std::string& picture) override;
    void drawText(const std::string&, const TextStyle&, Rect) override { ++counts.texts; }
    Vec2 measureText(const std::string& utf8, const TextStyle& style, float wrapWidth = 0) override;
    void pushClip(Rect) override { ++counts.clips; }
    void popClip() override {}

  private:
    int w_, h_;
    std::filesystem::path contentDir_;
    std::map<std::string, Vec2> sizes_;
};

} // namespace slate::render
