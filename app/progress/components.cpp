/*
 * Ties four component classes to the names scene files use, so renaming one of these strings
 * breaks the scenes that hold it.
 */
#include "progress/components.h"

#include "progress/ChildPictureButton.h"
#include "progress/ChildrenEditor.h"
#include "progress/ProgressView.h"
#include "progress/WhoIsPlaying.h"

#include "engine/core/registry.h"

void registerProgressComponents(slate::Registry& registry) {
    registry.add<ChildPictureButton>("ChildPictureButton");
    registry.add<ChildrenEditor>("ChildrenEditor");
    registry.add<ProgressView>("ProgressView");
    registry.add<WhoIsPlaying>("WhoIsPlaying");
}
