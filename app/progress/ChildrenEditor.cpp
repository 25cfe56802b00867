/*
 * Rebuilds a list with one row per child and sends each edit to the learning record. start,
 * AddChild, change and a confirmed removal lead to rebuild through the record's callback, so the
 * rows follow the record and not the widgets; typing a name is the exception. Row listeners hold
 * the child's id, since a pointer or a position may no longer fit after an edit. Removal runs
 * through askRemove and ConfirmYes, with removing_ and removeStep_ carrying the state between
 * taps. The record's callbacks test a weak lifetime before they touch the component.
 */
#include "progress/ChildrenEditor.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/messages.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"
#include "progress/Profiles.h"

using namespace slate;

// Static, so the chosen id outlives this component when the progress scene is loaded;
// ProgressView::load reads it there.
std::int64_t ChildrenEditor::shownChild = 0;

void ChildrenEditor::start() {
    if (auto* p = confirmPanel.get()) p->setActive(false);
    auto* r = progress::recordOf(engine());
    if (!r) return;
    std::weak_ptr<void> alive = lifetime();
    // The rows are built in the callback, once the children have been refreshed. It may come after
    // this component is gone, and the weak pointer then keeps it from using this.
    r->refreshChildren([this, alive] {
        if (!alive.expired()) rebuild();
    });
}

namespace {
// Gives null when either the object or the component is missing, so callers skip that one control
// and the rest of the row still works. A path such as "Class/Caption" reaches a nested object.
template <class C> C* part(GameObject* row, const char* name) {
    GameObject* o = row->transform().find(name);
    return o ? o->getComponent<C>() : nullptr;
}
} // namespace

void ChildrenEditor::rebuild() {
    auto* r = progress::recordOf(engine());
    GameObject* parent = list.get();
    if (!r || !parent || !childRow) {
        log::error("ChildrenEditor: no list or row template for the children.");
        return;
    }
    // Copied first: the loop destroys these very objects, so it must not walk the parent's own
    // list.
    std::vector<GameObject*> old(parent->transform().children().begin(),
                                 parent->transform().children().end());
    for (auto* o : old) {
        o->setActive(false);
        scene().destroy(o);
    }
    int position = 0;
    for (const record::Child& child : r->children()) {
        GameObject* row = scene().instantiate(childRow, parent);
        if (!row) continue;
        row->setName("Child" + std::to_string(position + 1));
        // The listeners keep this copy of the id; child is a reference into the record's list and
        // must not be held until a later tap.
        const std::int64_t id = child.id;
        if (auto* img = part<ui::Image>(row, "Picture"))
            img->setSprite(progress::profilePicture(child.picture));
        if (auto* b = part<ui::Button>(row, "Picture"))
            b->onClick.addListener(
                [this, id] {
                    change(id, [](record::Child& c) { c.picture = (c.picture + 1) % record::kPictureCount; });
                },
                lifetime());
        if (auto* name = part<ui::InputField>(row, "Name")) {
            name->setText(child.name);
            name->onEndEdit.addListener(
                [this, id](std::string text) {
                    // The field already shows the new name: the rows need not be built again.
                    if (auto* rec = progress::recordOf(engine()))
                        rec->changeChild(id, [text](record::Child& c) { c.name = text; });
                },
                lifetime());
        }
        if (auto* caption = part<ui::Label>(row, "Class/Caption")) {
            // A grade that is not in kGrades gives -1 and shows the "no class" text.
            const int g = progress::gradeIndex(child.grade);
            caption->setText(g >= 0 ? tr(engine(), std::string("classes.") + (g == 0   ? "nursery"
                                                                              : g == 1 ? "lkg"
                                                                                       : "ukg"))
                                    : tr(engine(), "children.no_class"));
        }
        if (auto* b = part<ui::Button>(row, "Class"))
            b->onClick.addListener(
                [this, id] {
                    change(id, [](record::Child& c) {
                        const int grades = static_cast<int>(progress::kGrades.size());
                        // No class is index -1, so the first tap gives (-1 + 1) % 3 = 0, Nursery.
                        // UKG, index 2, gives 3 % 3 = 0 too, so tapping never leads back to no
                        // class.
                        c.grade = progress::kGrades[(progress::gradeIndex(c.grade) + 1) % grades];
                    });
                },
                lifetime());
        if (auto* b = part<ui::Button>(row, "Progress"))
            b->onClick.addListener(
                [this, id] {
                    // Set before the scene is loaded, because that scene reads it as it starts.
                    shownChild = id;
                    engine().loadScene(progressScene);
                },
                lifetime());
        if (auto* b = part<ui::Button>(row, "Remove"))
            b->onClick.addListener([this, id] { askRemove(id, 1); }, lifetime());
        ++position;
    }
}

// Rebuilds in the completion callback, so that the picture and class shown are read back from the
// record after the edit. how is moved into the record's call and must not be used here afterwards.
void ChildrenEditor::change(std::int64_t id, std::function<void(record::Child&)> how) {
    auto* rec = progress::recordOf(engine());
    if (!rec) return;
    std::weak_ptr<void> alive = lifetime();
    rec->changeChild(id, std::move(how), [this, alive] {
        if (!alive.expired()) rebuild();
    });
}

void ChildrenEditor::AddChild() {
    auto* r = progress::recordOf(engine());
    if (!r) return;
    // The next picture nobody has yet, so two new children never look alike.
    int picture = 0;
    // Takes the lowest free picture: with 0, 1 and 3 in use the new child gets 2. When all are
    // taken, picture keeps its 0.
    for (int p = 0; p < record::kPictureCount; ++p) {
        bool taken = false;
        for (const auto& c : r->children())
            taken = taken || c.picture == p;
        if (!taken) {
            picture = p;
            break;
        }
    }
    std::weak_ptr<void> alive = lifetime();
    r->addChild("", picture, "", [this, alive](const record::Child&) {
        if (!alive.expired()) rebuild();
    });
}

void ChildrenEditor::showConfirm(const std::string& text) {
    GameObject* p = confirmPanel.get();
    if (!p) return;
    if (auto* l = part<ui::Label>(p, "Card/Text")) l->setText(text);
    p->setActive(true);
}

// Opens question 1 or 2 for one child. If the id is no longer in the record, it returns before it
// changes the panel or the removal state.
void ChildrenEditor::askRemove(std::int64_t id, int step) {
    auto* r = progress::recordOf(engine());
    const record::Child* c = r ? r->findChild(id) : nullptr;
    if (!c) return;
    int position = 0;
    for (const auto& k : r->children()) {
        if (k.id == id) break;
        ++position;
    }
    const std::string name = progress::shownName(engine(), *c, position);
    removing_ = id;
    removeStep_ = step;
    showConfirm(tr(engine(), step == 1 ? "children.remove_ask" : "children.remove_sure", name));
}

// One Yes serves both questions: at step 1 it asks again as step 2, at step 2 it removes, and at
// step 0, with no question open, it does nothing.
void ChildrenEditor::ConfirmYes() {
    if (removeStep_ == 1) {
        askRemove(removing_, 2);
        return;
    }
    if (removeStep_ != 2) return;
    // Copied out first, because ConfirmNo sets removing_ back to 0 as it closes the panel.
    const std::int64_t id = removing_;
    ConfirmNo();
    auto* r = progress::recordOf(engine());
    if (!r) return;
    std::weak_ptr<void> alive = lifetime();
    r->removeChild(id, [this, alive] {
        if (!alive.expired()) rebuild();
    });
}

void ChildrenEditor::ConfirmNo() {
    removing_ = 0;
    removeStep_ = 0;
    if (auto* p = confirmPanel.get()) p->setActive(false);
}

void ChildrenEditor::reflect(TypeBuilder<ChildrenEditor>& t) {
    t.field("list", &ChildrenEditor::list);
    t.field("childRow", &ChildrenEditor::childRow);
    t.field("confirmPanel", &ChildrenEditor::confirmPanel);
    t.field("progressScene", &ChildrenEditor::progressScene);
    t.method("AddChild", &ChildrenEditor::AddChild);
    t.method("ConfirmYes", &ChildrenEditor::ConfirmYes);
    t.method("ConfirmNo", &ChildrenEditor::ConfirmNo);
}
