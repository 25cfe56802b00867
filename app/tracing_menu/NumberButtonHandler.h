#pragma once
// The numbers menu: every active button tagged "NumberButton" below it opens the tracing
// game on the number the button is named after.
#include "engine/core/component.h"
#include "engine/core/registry.h"

#include <optional>
#include <string>

namespace slate::ui {
class Button;
}

class NumberButtonHandler : public slate::Component {
  public:
    void start() override;

    // A button name as a number: optional sign and decimal digits, nothing else.
    static std::optional<int> parseNumber(const std::string& name);

  private:
    void OnNumberClick(slate::ui::Button* button);
};
