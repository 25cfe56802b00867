#pragma once
// Decorates the buttons of one grid at scene start: a sliced frame around each button, its
// picture redrawn slightly inset (and darkened while pressed), the button tints, and a
// ScrollRectButton so that dragging a button scrolls the view instead of choosing it.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/ui/ui_types.h"

#include <string>

namespace slate::ui {
class Button;
}

class AddBordersToGridButtons : public slate::Component {
  public:
    slate::Handle<slate::GameObject> gridPanel; // its direct children are the buttons
    std::string borderSprite;                   // frame picture, drawn nine-sliced
    float borderPadding = 5;                    // how far the frame reaches outside the button
    float spriteScale = 0.95f;                  // share of the button the inset picture fills
    // The frame picture's nine-slice border (picture pixels) and its colour.
    slate::ui::SliceBorder borderSlice{32, 32, 32, 32};
    slate::Color borderColor = slate::Color::white();

    void start() override;
    static void reflect(slate::TypeBuilder<AddBordersToGridButtons>& t);

  private:
    void AddBorderToButton(slate::ui::Button& button);
    void ShrinkButtonSprite(slate::ui::Button& button);
    void AddButtonClickHandler(slate::ui::Button& button);
};
