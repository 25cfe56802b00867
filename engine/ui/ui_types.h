#pragma once
// Small value types shared by the UI components, with the codecs that let scene files
// write them by name ("MiddleCenter", "FixedColumnCount", [10, 10, 20, 20], ...).
#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/render/display_list.h"

#include <string>

namespace slate::ui {

// Where content sits inside a box.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};
// 0, 0.5 or 1 along x (left to right) and y (top to bottom) for an anchor.
float anchorFractionX(TextAnchor a);
float anchorFractionFromTop(TextAnchor a);
render::HAlign toHAlign(TextAnchor a);
render::VAlign toVAlign(TextAnchor a);

enum class ImageType { Simple, Sliced };
enum class GridCorner { UpperLeft, UpperRight, LowerLeft, LowerRight };
enum class GridAxis { Horizontal, Vertical };
enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };
enum class ScrollMovement { Unrestricted, Elastic, Clamped };
enum class ContentType {
    Standard,
    Alphanumeric,
    IntegerNumber,
    DecimalNumber,
    Phone,
    Name,
    EmailAddress,
    Password
};
enum class FitMode { Unconstrained, PreferredSize };

// Padding of a layout group, in reference pixels. Scene files write a number (all four
// sides), [left, right, top, bottom], or {"left": .., "right": .., "top": .., "bottom": ..}.
struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
    float horizontal() const { return left + right; }
    float vertical() const { return top + bottom; }
    bool operator==(const RectOffset&) const = default;
};

// Nine-slice border of a picture, in picture pixels: [left, top, right, bottom] (the order
// the painter uses), a single number, or an object with those four names.
struct SliceBorder {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return left <= 0 && top <= 0 && right <= 0 && bottom <= 0; }
    bool operator==(const SliceBorder&) const = default;
};

} // namespace slate::ui

namespace slate {

#define SLATE_UI_CODEC(T)                                                                                    \
    template <> struct FieldCodec<T> {                                                                       \
        static bool read(const Setting& j, T& v, LoadContext& ctx, std::string& err);                        \
    };
SLATE_UI_CODEC(ui::TextAnchor)
SLATE_UI_CODEC(ui::ImageType)
SLATE_UI_CODEC(ui::GridCorner)
SLATE_UI_CODEC(ui::GridAxis)
SLATE_UI_CODEC(ui::GridConstraint)
SLATE_UI_CODEC(ui::ScrollMovement)
SLATE_UI_CODEC(ui::ContentType)
SLATE_UI_CODEC(ui::FitMode)
SLATE_UI_CODEC(ui::RectOffset)
SLATE_UI_CODEC(ui::SliceBorder)
#undef SLATE_UI_CODEC

} // namespace slate
