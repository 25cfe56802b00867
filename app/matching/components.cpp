/*
 * Registers the matching games and their helper components with the engine's registry, each under
 * a string equal to its class name.
 */
#include "matching/components.h"

#include "matching/FitCardRows.h"
#include "matching/MatchFeedback.h"
#include "matching/MatchManager.h"
#include "matching/MatchRounds.h"
#include "matching/NewMatchManager.h"
#include "matching/NewMatchManager1.h"
#include "matching/ObjectMatchForm.h"
#include "matching/ObjectMatchingGame.h"
#include "matching/RandomizeCards.h"
#include "matching/SpokenLabels.h"

#include "engine/core/registry.h"

// The shared bases TwoColumnMatch and ShuffledTwoColumnMatch are not registered: both still have
// pure virtual methods, so no object of either can be created.
void registerMatchingComponents(slate::Registry& registry) {
    registry.add<FitCardRows>("FitCardRows");
    registry.add<MatchFeedback>("MatchFeedback");
    registry.add<MatchManager>("MatchManager");
    registry.add<MatchRounds>("MatchRounds");
    registry.add<NewMatchManager>("NewMatchManager");
    registry.add<NewMatchManager1>("NewMatchManager1");
    registry.add<ObjectMatchForm>("ObjectMatchForm");
    registry.add<ObjectMatchingGame>("ObjectMatchingGame");
    registry.add<RandomizeCards>("RandomizeCards");
    registry.add<SpokenLabels>("SpokenLabels");
}
