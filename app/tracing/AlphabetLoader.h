#pragma once
// Opens the trace item that the menus (or next / previous) selected: shows only that item and
// starts the tracing on its first stroke.
#include "engine/core/component.h"
#include "engine/core/registry.h"

#include <string>

class AlphabetLoader : public slate::Component {
  public:
    // Settings
    slate::Handle<slate::GameObject> itemTraceParent;

    void ReloadCurrentPath();

    static void reflect(slate::TypeBuilder<AlphabetLoader>& t) {
        t.field("itemTraceParent", &AlphabetLoader::itemTraceParent);
        t.method("ReloadCurrentPath", &AlphabetLoader::ReloadCurrentPath);
    }

    void start() override;

  private:
    slate::GameObject* group(const char* name) const;
    void ActivateNumberItem(slate::GameObject* group, int index);
    void ActivateLetterItem(slate::GameObject* group, int index, const std::string& menu);
    slate::Routine SetUpPathsNextFrame();
    slate::Routine RequestGuide();
};
