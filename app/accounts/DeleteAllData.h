#pragma once
// "Delete all data on this device", for the grown-ups: asked twice, then everything the app keeps
// in its data folder goes (the user table and the learning record, preferences, the phone
// sign-in, saved forms, the window size, anything else put there), what the running app holds of
// it is forgotten, and the first screen opens as on a new phone. The operator's settings.json
// stays: it is the installation's set-up, not the family's data.
//
// The files are removed on the storage worker while the learning record is closed, after every
// database job asked for before, so a busy worker only makes it wait; nothing the app writes on
// the main thread can slip in between, since the preferences are dropped once the worker is done.
//
// The button that asks carries AdultOnly; confirmPanel holds "Card/Text" and the "Yes" / "No"
// buttons bound to ConfirmYes / ConfirmNo.
#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/ui/graphic.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class DeleteAllData : public slate::Component {
  public:
    slate::Handle<slate::GameObject> confirmPanel;
    slate::Handle<slate::ui::Label> statusText; // optional: "Deleting..." and failures
    // Opened afterwards; empty: the first scene of the scene list.
    std::string firstScene;

    void Ask();
    void ConfirmYes();
    void ConfirmNo();

    void start() override;
    static void reflect(slate::TypeBuilder<DeleteAllData>& t);

    // Removes every entry of `folder` but the operator's settings.json. A link in it is removed,
    // never what it points to. Returns what could not be removed ("name: reason").
    static std::vector<std::string> RemoveContents(const std::filesystem::path& folder);
    // The whole deletion (no questions asked); `done` runs on the main thread with what could
    // not be removed. The first screen is not opened by this.
    static void DeleteEverything(slate::Engine& engine, std::function<void(std::vector<std::string>)> done);

    static constexpr const char* KeptFile = "settings.json";

  private:
    void showStep(int step);
    void finished(const std::vector<std::string>& failures);

    int step_ = 0;
    bool deleting_ = false;
};
