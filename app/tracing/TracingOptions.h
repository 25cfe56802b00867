#pragma once
// The grown-ups' tracing settings of one child: how the help is chosen (grow with the child or
// always the guide), the hand the child writes with, how near the line the finger must stay, and
// starting every item again at the guide (asked twice: what the child reached is lost). The child
// is the one whose progress page led here, else the one playing now.
#include "engine/core/component.h"
#include "engine/core/registry.h"

#include "tracing/SupportLevels.h"

#include <cstdint>
#include <optional>
#include <vector>

class TracingOptions : public slate::Component {
  public:
    slate::Handle<slate::GameObject> childName; // label: whose settings these are
    // Rows of choice buttons, in the order of the methods' arguments below; the chosen one shows
    // its "Icon" (a tick) and its own colour, the others are greyed.
    slate::Handle<slate::GameObject> guideChoices;     // grow, always
    slate::Handle<slate::GameObject> handChoices;      // right, left
    slate::Handle<slate::GameObject> toleranceChoices; // wide, normal, narrow
    slate::Handle<slate::GameObject> confirmPanel;     // "Card/Text", and Yes/No bound below
    slate::Handle<slate::GameObject> status;           // label: what was done

    void SetGuide(int choice);
    void SetHand(int choice);
    void SetTolerance(int choice);
    void AskStartAgain();
    void ConfirmYes();
    void ConfirmNo();

    void start() override;
    static void reflect(slate::TypeBuilder<TracingOptions>& t);

    // The store of the child shown (the active child's until the children are read).
    SupportStore store() const;

  private:
    void resolveChild();
    void show();
    void mark(slate::GameObject* row, int chosen);
    void setStatus(const std::string& text);

    // The record id of the child shown, once the children are read.
    std::optional<std::int64_t> child_;
    std::string shownName_;
    int askStep_ = 0;
    struct Fill {
        slate::GameObject* button;
        slate::Color color;
    };
    std::vector<Fill> fills_; // the buttons' own colours, read once
};
