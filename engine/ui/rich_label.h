#pragma once
// A label whose text carries a small markup: <b>bold</b>, <i>italic</i>,
// <color=#E0529B>colour</color> (or a colour name), <size=120>reference pixels</size> or
// <size=150%>of the size around it</size>. Tags nest; an unknown or malformed tag is shown as
// it is written, a closing tag without its opening one is dropped, and a tag left open runs to
// the end. "\n" breaks the line. `text` is the markup as written (what code reads back); the
// runs are laid out word by word, wrapped to the width when `wrap` is on, and aligned like a
// Label's text. Every setting of Label applies (see docs/ui.md).
#include "engine/ui/graphic.h"

#include <map>
#include <string>
#include <vector>

namespace slate::ui {

class RichLabel : public Label {
  public:
    // One stretch of text with one look. `size` is a factor of the label's fontSize, or an
    // absolute size in reference pixels when `absoluteSize` is set.
    struct Run {
        std::string text;
        bool bold = false;
        bool italic = false;
        bool hasColor = false;
        Color color;
        float size = 1;
        bool absoluteSize = false;
        bool operator==(const Run&) const = default;
    };

    RichLabel();
    static void reflect(TypeBuilder<RichLabel>& t);

    // The markup split into runs (adjacent runs always differ in look; empty runs are dropped).
    static std::vector<Run> parse(const std::string& markup);
    // What a reader sees: the text without its tags.
    static std::string plainText(const std::string& markup);

    // Where each piece of text goes, in painter pixels, for a box in painter pixels; `alpha` is
    // that of the canvas groups above.
    struct Piece {
        std::string text;
        render::TextStyle style;
        Rect box;
    };
    std::vector<Piece> layout(render::Painter& painter, Rect box, float pixelScale, float alpha = 1);

    void drawUi(UiPaint& paint) override;

  private:
    render::TextStyle styleFor(const Run& run, const render::TextStyle& base, float pixelScale,
                               float alpha) const;
    std::string faceFor(bool bold, bool& synthetic) const;

    std::string parsedText_;
    std::vector<Run> runs_;
    mutable std::map<std::string, bool> faceExists_;
};

} // namespace slate::ui
