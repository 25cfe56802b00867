#pragma once
// Parent of one trace item's path objects. Its list is the tracing order and the only way the
// rest of the game finds the strokes on screen. The handler that came alive last is the
// current one: the level loader relies on that when it activates exactly one trace item.
#include "engine/core/component.h"
#include "engine/core/registry.h"

#include <vector>

class PathGenerateHandler : public slate::Component {
  public:
    static slate::Handle<PathGenerateHandler> Instance;

    std::vector<slate::Handle<slate::GameObject>> myListOfPaths;
    slate::Template LinePathPrefab;
    slate::Handle<slate::GameObject> Spawnpoint;
    int theCurrentNumber = 0;

    // Authoring operations (the play flow only reads the paths).
    void GenerateLine();
    void RemovePath(int itemNum);

    static void reflect(slate::TypeBuilder<PathGenerateHandler>& t) {
        t.field("myListOfPaths", &PathGenerateHandler::myListOfPaths);
        t.field("LinePathPrefab", &PathGenerateHandler::LinePathPrefab);
        t.field("Spawnpoint", &PathGenerateHandler::Spawnpoint);
        t.field("theCurrentNumber", &PathGenerateHandler::theCurrentNumber);
        t.method("GenerateLine", &PathGenerateHandler::GenerateLine);
        t.method("RemovePath", &PathGenerateHandler::RemovePath);
    }

    void awake() override;
    void onDestroy() override;

    // Number of entries, and entry i's object or null (a missing entry).
    int pathCount() const { return static_cast<int>(myListOfPaths.size()); }
    slate::GameObject* pathAt(int i) const;
};
