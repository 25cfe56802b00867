/*
 * Enters the puzzle's component types into the given registry, each under a string that is
 * independent of the class name, so renaming a class does not require changing its string.
 */
#include "puzzle/components.h"

#include "puzzle/GameControl.h"
#include "puzzle/ImageSlicer.h"
#include "puzzle/LandscapeRect.h"
#include "puzzle/PieceGrid.h"
#include "puzzle/Pulse.h"
#include "puzzle/TouchRotate.h"

#include "engine/core/registry.h"

void registerPuzzleComponents(slate::Registry& registry) {
    registry.add<GameControl>("GameControl");
    registry.add<ImageSlicer>("ImageSlicer");
    registry.add<LandscapeRect>("LandscapeRect");
    registry.add<PieceGrid>("PieceGrid");
    registry.add<Pulse>("Pulse");
    registry.add<TouchRotate>("TouchRotate");
}
