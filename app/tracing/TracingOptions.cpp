/*
 * Shows and changes one child's tracing settings: guide mode, writing hand and tolerance. start()
 * remembers the buttons' colours, draws the rows, then refreshes the children and draws again for
 * the child that resolveChild() picks. The setters write through store() and call show(), which
 * reads the values back, so the rows reflect what is stored and not what was pressed. Starting
 * again runs through a separate two-step confirmation held in askStep_.
 */
#include "tracing/TracingOptions.h"

#include "engine/core/engine.h"
#include "engine/core/messages.h"
#include "engine/ui/graphic.h"
#include "progress/ChildrenEditor.h"
#include "progress/Profiles.h"

using namespace slate;

namespace {
// Dark enough that the white caption still reads on it.
constexpr Color kUnchosen = Color::rgb255(0x7A, 0x74, 0x8C);

// Returns null when the object, the path below it or the label is missing, so callers can leave
// scene references unset.
ui::Label* labelOf(GameObject* o, const char* path = nullptr) {
    if (!o) return nullptr;
    GameObject* at = path ? o->transform().find(path) : o;
    return at ? at->getComponent<ui::Label>() : nullptr;
}

// The order must match the buttons in the tolerance row, since the position serves both as the
// button's index and as the choice passed to SetTolerance().
constexpr Tolerance kTolerances[] = {Tolerance::Gentle, Tolerance::Standard, Tolerance::Strict};
} // namespace

void TracingOptions::start() {
    if (auto* p = confirmPanel.get()) p->setActive(false);
    // The original colours must be collected before the first show(), because mark() repaints
    // unchosen buttons and the colour to restore could then no longer be read from them.
    for (auto* row : {guideChoices.get(), handChoices.get(), toleranceChoices.get()}) {
        if (!row) continue;
        for (auto* b : row->transform().children())
            if (auto* fill = b->getComponent<ui::RoundedRect>()) fills_.push_back({b, fill->color});
    }
    show();
    auto* r = progress::recordOf(engine());
    if (!r) return;
    // The refresh may finish after this component is gone; the weak pointer lets the callback
    // notice that before it touches any member.
    std::weak_ptr<void> alive = lifetime();
    // At the app's start the children may not be read yet: the name and the child follow.
    r->refreshChildren([this, alive] {
        if (alive.expired()) return;
        resolveChild();
        show();
    });
}

// Prefers the child shown in the editor and falls back to the current one. With neither, child_
// stays empty and store() uses the general lookup instead.
void TracingOptions::resolveChild() {
    auto* r = progress::recordOf(engine());
    if (!r) return;
    const record::Child* shown = r->findChild(ChildrenEditor::shownChild);
    if (!shown) shown = r->currentChild();
    child_.reset();
    if (shown) {
        SupportStore::adoptUnchosen(engine().prefs(), r->children().front().id);
        child_ = shown->id;
    }
    shownName_.clear();
    int position = 0;
    for (const auto& c : r->children()) {
        // The position counts all children in list order, so the third child is passed as 2.
        if (shown && c.id == shown->id) shownName_ = progress::shownName(engine(), c, position);
        ++position;
    }
}

SupportStore TracingOptions::store() const {
    return child_ ? SupportStore(engine().prefs(), *child_) : supportStoreOf(engine());
}

void TracingOptions::show() {
    SupportStore s = store();
    if (auto* l = labelOf(childName.get()))
        l->setText(shownName_.empty() ? std::string() : tr(engine(), "tracing_options.for", shownName_));
    mark(guideChoices.get(), s.mode() == SupportMode::Always ? 1 : 0);
    mark(handChoices.get(), s.leftHanded() ? 1 : 0);
    int t = 0;
    // The search stops at index 2 without testing it, so a value that is neither Gentle nor
    // Standard marks the last button.
    while (t < 2 && kTolerances[t] != s.tolerance())
        ++t;
    mark(toleranceChoices.get(), t);
}

void TracingOptions::mark(GameObject* row, int chosen) {
    if (!row) return;
    int i = 0;
    for (auto* b : row->transform().children()) {
        const bool on = i++ == chosen;
        // A tick as well as the colour, so the choice is seen without telling colours apart.
        if (auto* tick = b->transform().find("Icon")) tick->setActive(on);
        auto* fill = b->getComponent<ui::RoundedRect>();
        if (!fill) continue;
        // Buttons are matched by pointer, so one added after start() gets its tick switched but
        // keeps its colour.
        for (const Fill& f : fills_)
            if (f.button == b) fill->setColor(on ? f.color : kUnchosen);
    }
}

void TracingOptions::setStatus(const std::string& text) {
    if (auto* l = labelOf(status.get())) l->setText(text);
}

void TracingOptions::SetGuide(int choice) {
    store().setMode(choice == 1 ? SupportMode::Always : SupportMode::Grow);
    setStatus("");
    show();
}

void TracingOptions::SetHand(int choice) {
    store().setLeftHanded(choice == 1);
    setStatus("");
    show();
}

void TracingOptions::SetTolerance(int choice) {
    // The choice indexes a table of three, so other values are ignored and the stored tolerance
    // stays.
    if (choice < 0 || choice > 2) return;
    store().setTolerance(kTolerances[choice]);
    setStatus("");
    show();
}

void TracingOptions::AskStartAgain() {
    askStep_ = 1;
    GameObject* p = confirmPanel.get();
    if (!p) return;
    if (auto* l = labelOf(p, "Card/Text"))
        l->setText(tr(engine(), "tracing_options.start_again_ask", shownName_));
    p->setActive(true);
}

void TracingOptions::ConfirmYes() {
    // The first yes just swaps the question for a second one; it takes another yes, at step 2, to
    // reset anything.
    if (askStep_ == 1) {
        askStep_ = 2;
        if (auto* l = labelOf(confirmPanel.get(), "Card/Text"))
            l->setText(tr(engine(), "tracing_options.start_again_sure", shownName_));
        return;
    }
    if (askStep_ != 2) return;
    // Closing first puts askStep_ back to 0, so a further yes does nothing until AskStartAgain()
    // is called again.
    ConfirmNo();
    store().resetAll();
    setStatus(tr(engine(), "tracing_options.started_again"));
}

void TracingOptions::ConfirmNo() {
    askStep_ = 0;
    if (auto* p = confirmPanel.get()) p->setActive(false);
}

void TracingOptions::reflect(TypeBuilder<TracingOptions>& t) {
    t.field("childName", &TracingOptions::childName);
    t.field("guideChoices", &TracingOptions::guideChoices);
    t.field("handChoices", &TracingOptions::handChoices);
    t.field("toleranceChoices", &TracingOptions::toleranceChoices);
    t.field("confirmPanel", &TracingOptions::confirmPanel);
    t.field("status", &TracingOptions::status);
    t.method("SetGuide", &TracingOptions::SetGuide);
    t.method("SetHand", &TracingOptions::SetHand);
    t.method("SetTolerance", &TracingOptions::SetTolerance);
    t.method("AskStartAgain", &TracingOptions::AskStartAgain);
    t.method("ConfirmYes", &TracingOptions::ConfirmYes);
    t.method("ConfirmNo", &TracingOptions::ConfirmNo);
}
