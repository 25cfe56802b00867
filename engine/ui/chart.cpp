/*
 * Draws a list of values as bars, a line or a heat grid, and finds the grid cell under a screen
 * point. Drawing first turns the rectangle into painter pixels and then hands over to the bar or
 * grid routine by kind. The grid drawing and the hit test both take their columns and rows from
 * the same two functions and compute the cell size alike, so a change to one must be made in the
 * other or taps land on the wrong cell.
 */
#include "engine/ui/chart.h"

#include "engine/render/painter.h"
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace slate::ui {

namespace {
Color faded(Color c, float alpha) {
    c.a *= alpha;
    return c;
}
// Takes the smallest upright box around the four corners, so a turned rectangle gives a larger box
// and the chart inside stays upright.
Rect boundsOf(const std::array<Vec2, 4>& c) {
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vec2& v : c) {
        x0 = std::min(x0, v.x);
        x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y);
        y1 = std::max(y1, v.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}
} // namespace

void Chart::reflect(TypeBuilder<Chart>& t) {
    t.template field<bool>("raycastTarget", &Chart::raycastTarget);
    t.field("columns", &Chart::columns);
    t.field("barColor", &Chart::barColor);
    t.field("lineColor", &Chart::lineColor);
    t.field("axisColor", &Chart::axisColor);
    t.field("font", &Chart::font);
    t.field("fontSize", &Chart::fontSize);
}

int Chart::columnsIn(float width, float height) const {
    if (columns > 0) return columns;
    // A wide screen shows the grid in more columns, a tall one in more rows: the count that
    // gives the largest square cells.
    const int n = std::max(1, static_cast<int>(values.size()));
    int best = 1;
    float bestCell = -1;
    for (int c = 1; c <= n; ++c) {
        // Rounds up so a partly filled last row counts. Ten values in a 400x200 box give cells of
        // 66.7 with 4 columns, 80 with 5 and 66.7 with 6, so 5 is chosen.
        const int r = (n + c - 1) / c;
        const float cell = std::min(width / static_cast<float>(c), height / static_cast<float>(r));
        // The small margin keeps the lower column count when two give practically equal cells.
        if (cell > bestCell + 1e-4f) {
            bestCell = cell;
            best = c;
        }
    }
    return best;
}

// Rounds up like the search above: 23 values in 10 columns need 3 rows. Without values the result
// is 0, which callers use as their sign to stop.
int Chart::rowsIn(float width, float height) const {
    const int c = columnsIn(width, height);
    return (static_cast<int>(values.size()) + c - 1) / c;
}

void Chart::drawUi(UiPaint& p) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Rect box = p.toPainter(boundsOf(screenCorners(rt->rect())));
    if (box.w <= 1 || box.h <= 1) return;
    const float px = pixelScale(p);
    if (kind == Kind::HeatGrid)
        drawGrid(p, box, px);
    else
        drawBars(p, box, px, kind == Kind::Line);
}

void Chart::drawBars(UiPaint& p, Rect box, float px, bool asLine) {
    const std::size_t n = values.size();
    if (n == 0) return;
    float top = 0;
    for (float v : values)
        if (std::isfinite(v)) top = std::max(top, v);
    // With no value above zero the scale becomes 1, which avoids dividing by zero below.
    if (top <= 0) top = 1;
    render::TextStyle text;
    text.font = font;
    text.size = fontSize * px;
    text.color = faded(axisColor, p.alpha);
    const float labelH = text.size * 1.4f;
    const float valueH = text.size * 1.3f;
    // Keeps a strip above for the number over the tallest bar and one below for labels. At a text
    // size of 28 they take 36.4 and 39.2, so a box 300 high leaves 224.4 for the plot.
    Rect plot{box.x, box.y + valueH, box.w, box.h - labelH - valueH};
    if (plot.h <= 1) return;
    const float slot = plot.w / static_cast<float>(n);
    p.painter.fillRect({plot.x, plot.y + plot.h, plot.w, std::max(1.f, 2 * px)}, faded(axisColor, p.alpha));
    std::vector<Vec2> points;
    for (std::size_t i = 0; i < n; ++i) {
        // Negative and non-finite values count as zero: no bar and no number, but a line chart
        // still gets a point on the baseline.
        const float v = std::isfinite(values[i]) ? std::max(0.f, values[i]) : 0.f;
        const float h = plot.h * v / top;
        const float x = plot.x + slot * static_cast<float>(i);
        if (asLine) {
            points.push_back({x + slot / 2, plot.y + plot.h - h});
        } else if (h > 0) {
            p.painter.fillRoundRect({x + slot * 0.15f, plot.y + plot.h - h, slot * 0.7f, h}, 6 * px,
                                    faded(barColor, p.alpha));
        }
        if (v > 0) {
            char buf[16];
            // Rounds to one decimal, and %g drops a trailing zero: 12.34 prints as 12.3 and 12.0
            // as 12.
            std::snprintf(buf, sizeof buf, "%g", std::round(v * 10) / 10);
            p.painter.drawText(buf, text, {x, plot.y + plot.h - h - valueH, slot, valueH});
        }
        if (i < labels.size())
            p.painter.drawText(labels[i], text, {x, plot.y + plot.h + 2 * px, slot, labelH});
    }
    if (asLine && !points.empty()) {
        // A line needs two points; a single value shows as a dot alone. The dots come last so they
        // sit on top of the line.
        if (points.size() > 1) p.painter.drawLine(points, 6 * px, faded(lineColor, p.alpha));
        for (Vec2 q : points)
            p.painter.fillCircle(q, 9 * px, faded(lineColor, p.alpha));
    }
}

void Chart::drawGrid(UiPaint& p, Rect box, float px) {
    const int c = columnsIn(box.w, box.h);
    const int r = rowsIn(box.w, box.h);
    if (r == 0) return;
    // Cells are square and start at the top left, so spare room is left at the right or the
    // bottom.
    const float cell = std::min(box.w / static_cast<float>(c), box.h / static_cast<float>(r));
    const float gap = std::max(1.f, cell * 0.08f);
    render::TextStyle text;
    text.font = font;
    text.size = std::min(fontSize * px, cell * 0.45f);
    text.color = faded(Color::rgb255(40, 40, 48), p.alpha);
    for (std::size_t i = 0; i < values.size(); ++i) {
        // The cast drops the fraction and the clamp keeps the index within the three state
        // colours: 1.9 becomes 1 and 7 becomes 2.
        const int state = std::clamp(static_cast<int>(values[i]), 0, 2);
        const float x = box.x + cell * static_cast<float>(static_cast<int>(i) % c);
        const float y = box.y + cell * static_cast<float>(static_cast<int>(i) / c);
        Rect inner{x + gap / 2, y + gap / 2, cell - gap, cell - gap};
        p.painter.fillRoundRect(inner, cell * 0.15f, faded(stateColors[state], p.alpha));
        if (i < labels.size())
            p.painter.drawText(labels[i], text, {inner.x, inner.y, inner.w, inner.h * 0.72f});
        // The second cue: a dot for practising, a tick for can do it, at the cell's foot.
        const Vec2 foot{inner.x + inner.w / 2, inner.y + inner.h * 0.82f};
        const Color ink = faded(Color::rgb255(40, 40, 48), p.alpha);
        if (state == 1) {
            p.painter.fillCircle(foot, inner.w * 0.07f, ink);
        } else if (state == 2) {
            const float s = inner.w * 0.12f;
            p.painter.drawLine({{foot.x - s, foot.y - s * 0.1f},
                                {foot.x - s * 0.3f, foot.y + s * 0.6f},
                                {foot.x + s, foot.y - s * 0.8f}},
                               std::max(2.f, inner.w * 0.05f), ink);
        }
    }
}

int Chart::cellAt(Vec2 screen) const {
    if (kind != Kind::HeatGrid) return -1;
    RectTransform* rt = rectTransform();
    if (!rt) return -1;
    Rect b = boundsOf(screenCorners(rt->rect()));
    if (b.w <= 0 || b.h <= 0) return -1;
    const int c = columnsIn(b.w, b.h);
    const int r = rowsIn(b.w, b.h);
    if (r == 0) return -1;
    const float cell = std::min(b.w / static_cast<float>(c), b.h / static_cast<float>(r));
    // Screen y grows upwards: row 0 is at the top of the rectangle.
    const float dx = screen.x - b.x, dy = (b.y + b.h) - screen.y;
    // Must come before the casts, which round towards zero and would turn -0.5 into column 0.
    if (dx < 0 || dy < 0) return -1;
    const int col = static_cast<int>(dx / cell), row = static_cast<int>(dy / cell);
    if (col >= c || row >= r) return -1;
    // With cells of 40 and 10 columns, a point 130 across and 45 down is column 3, row 1, so index
    // 13. The gaps between cells count as part of them, while empty places in the last row give
    // -1.
    const int i = row * c + col;
    return i < static_cast<int>(values.size()) ? i : -1;
}

} // namespace slate::ui
