#pragma once
// Picks the font size of the Label on its object so its text fits the label's rectangle: a
// short question ("cat", "A") shows big, a two-line nursery rhyme steps down until it fits.
// Runs again whenever the text or the rectangle changes.
#include "engine/core/component.h"
#include "engine/core/registry.h"

#include <string>

class FitText : public slate::Component {
  public:
    float maxSize = 110; // reference pixels
    float minSize = 36;

    void Fit();

    static void reflect(slate::TypeBuilder<FitText>& t) {
        t.field("maxSize", &FitText::maxSize);
        t.field("minSize", &FitText::minSize);
    }
    void lateUpdate() override { Fit(); }

  private:
    std::string lastText_;
    std::string lastFont_;
    float lastW_ = -1, lastH_ = -1;
};
