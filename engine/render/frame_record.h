#pragma once
// A painter that writes down what a frame asks for instead of drawing it: the frame's display
// list. The renderer records every frame, compares the list with the one last shown and only
// replays it into the real painter when the two differ, so a screen where nothing moved costs
// no pixels while what is shown is always exactly what a full redraw gives (the list is the
// whole input of the painter). Questions about sizes go straight to the real painter.
#include "engine/render/display_list.h"
#include "engine/render/painter.h"

#include <span>
#include <utility>
#include <vector>

namespace slate::render {

class FrameRecord : public Painter {
  public:
    explicit FrameRecord(Painter& target) : target_(target) {}

    // Starts a new, empty record of a frame of this size.
    void begin(int width, int height) {
        // The commands of two frames ago stay as slots: a command written over one of its kind
        // keeps that one's strings and lists, so a frame like the last allocates nothing.
        used_ = 0;
        extents_.clear();
        clipDepth_ = 0;
        unbalanced_ = false;
        width_ = width;
        height_ = height;
    }
    // Draws the record into the target painter.
    void replay(Painter& into) const {
        for (const DrawCommand& c : commands())
            into.run(c);
    }
    // Compared command by command, by the bits of every field.
    bool sameAs(const FrameRecord& other) const;
    // Where this frame can differ from `shown` (a frame of the same size on screen): the calls
    // before the first and after the last that differ are the same in both, so only the
    // bounds of the differing calls, old and new, can change. False when that is the whole
    // screen or cannot be told (a changed clip or clear, pixels handed over by the caller).
    bool changedRegion(const FrameRecord& shown, Rect& region) const;
    void swap(FrameRecord& other) {
        commands_.swap(other.commands_);
        std::swap(used_, other.used_);
        extents_.swap(other.extents_);
        std::swap(unbalanced_, other.unbalanced_);
        std::swap(width_, other.width_);
        std::swap(height_, other.height_);
    }
    std::span<const DrawCommand> commands() const { return {commands_.data(), used_}; }
    size_t size() const { return used_; }

    int width() const override { return width_; }
    int height() const override { return height_; }
    Vec2 imageSize(const std::string& picture) override { return target_.imageSize(picture); }
    Vec2 measureText(const std::string& utf8, const TextStyle& style, float wrapWidth = 0) override {
        return target_.measureText(utf8, style, wrapWidth);
    }

    void execute(const draw::Clear& c) override;
    void execute(const draw::FillRect& c) override;
    void execute(const draw::FillRoundRect& c) override;
    void execute(const draw::StrokeRoundRect& c) override;
    void execute(const draw::FillCircle& c) override;
    void execute(const draw::Line& c) override;
    void execute(const draw::Image& c) override;
    void execute(const draw::ImageQuad& c) override;
    void execute(const draw::ImageSliced& c) override;
    void execute(const draw::ImageMasked& c) override;
    void execute(const draw::Triangles& c) override;
    // The pixels are not copied: a record is replayed in the frame that made it.
    void execute(const draw::Pixels& c) override;
    void execute(const draw::Text& c) override;
    void execute(const draw::PushClip& c) override;
    void execute(const draw::PopClip& c) override;

  private:
    // What of the screen a command can touch (whole = anywhere).
    struct Extent {
        Rect bounds;
        bool whole = false;
    };
    template <class Command> void keep(const Command& c, Rect bounds, bool whole = false);
    Rect textBounds(const draw::Text& c);

    Painter& target_;
    DisplayList commands_; // the first used_ are this frame's
    size_t used_ = 0;
    std::vector<Extent> extents_; // one per command
    int clipDepth_ = 0;
    bool unbalanced_ = false; // a clip popped that was never pushed
    int width_ = 0, height_ = 0;
};

} // namespace slate::render
