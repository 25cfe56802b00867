#pragma once
// A small chart any screen can use, drawn with the UI's own painter: bars (minutes per day), a
// line (items learnt per week) or a heat grid (one cell per item, coloured by its state).
// Values and labels are set from code; the chart scales to its rectangle, so it reads the same
// on a phone in portrait and in landscape.
//
// The heat grid never carries a state by colour alone: state 1 adds a dot, state 2 a tick
// (colour-blind children's parents read it too).
#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/ui/graphic.h"

#include <string>
#include <vector>

namespace slate::ui {

class Chart : public Graphic {
  public:
    enum class Kind { Bars, Line, HeatGrid };
    Kind kind = Kind::Bars;
    std::vector<float> values;       // bars, line: one per column; heat grid: a state (0, 1, 2) per cell
    std::vector<std::string> labels; // under each bar or point; in each heat cell
    int columns = 10;                // heat grid; 0: as many as give the largest cells in the box
    Color barColor = Color::rgb255(0, 114, 178);
    Color lineColor = Color::rgb255(213, 94, 0);
    Color axisColor = Color::rgb255(90, 90, 100);
    // Heat grid: not tried, practising, can do it (Okabe-Ito blue and orange, safe for colour blindness).
    Color stateColors[3] = {Color::rgb255(230, 230, 235), Color::rgb255(240, 200, 120),
                            Color::rgb255(86, 180, 233)};
    std::string font = "fonts/Andika-Bold.ttf";
    float fontSize = 28; // reference pixels

    Chart() { raycastTarget = true; }
    static void reflect(TypeBuilder<Chart>& t);
    void drawUi(UiPaint& paint) override;

    // The heat cell under a screen point (pixels, y up), or -1.
    int cellAt(Vec2 screen) const;
    // The heat grid's columns and rows in a box of this shape.
    int columnsIn(float width, float height) const;
    int rowsIn(float width, float height) const;

  private:
    void drawBars(UiPaint& p, Rect box, float px, bool asLine);
    void drawGrid(UiPaint& p, Rect box, float px);
};

} // namespace slate::ui
