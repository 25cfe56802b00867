#pragma once
// The grown-ups' list of the children on this device: add a child, give it a name, a picture
// and a class, open its progress, or remove it (asked twice, with the child's name, because
// everything the child learnt goes with it).
#include "engine/core/component.h"
#include "engine/core/registry.h"

#include "engine/record/record_store.h"

#include <cstdint>
#include <functional>
#include <string>

class ChildrenEditor : public slate::Component {
  public:
    slate::Handle<slate::GameObject> list; // rows go here
    // A row: "Picture" (button, image), "Name" (input field), "Class" (button with "Caption"),
    // "Progress" (button) and "Remove" (button).
    slate::Template childRow;
    slate::Handle<slate::GameObject> confirmPanel; // "Text" label, "Yes" and "No" buttons bound below
    std::string progressScene = "Progress";

    void AddChild();
    void ConfirmYes();
    void ConfirmNo();

    void start() override;
    static void reflect(slate::TypeBuilder<ChildrenEditor>& t);

    // Which child the progress screen shows (set by a row's "Progress"; 0: the active child).
    static std::int64_t shownChild;

  private:
    void rebuild();
    void change(std::int64_t id, std::function<void(slate::record::Child&)> how);
    void askRemove(std::int64_t id, int step);
    void showConfirm(const std::string& text);

    std::int64_t removing_ = 0;
    int removeStep_ = 0;
};
