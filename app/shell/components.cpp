/*
 * Ties the shell component classes to the names the registry knows them by. Each type is added
 * under a string spelled exactly like its class, and one static function is added as a launch hook
 * alongside them. The headers above are needed in full because the templated add call is given the
 * types themselves.
 */
#include "shell/components.h"

#include "shell/AdaptiveGrid.h"
#include "shell/BGmusic.h"
#include "shell/BackButton.h"
#include "shell/BackButtonHandler.h"
#include "shell/Board.h"
#include "shell/ClassSelection.h"
#include "shell/ConfirmQuit.h"
#include "shell/ConsentManager.h"
#include "shell/LanguageChoice.h"
#include "shell/LinkOpener.h"
#include "shell/NeedsSetting.h"
#include "shell/OfflineUse.h"
#include "shell/OldUser.h"
#include "shell/PanelEventHandler.h"
#include "shell/QuitGame.h"
#include "shell/RegistrationManager.h"
#include "shell/ResetClassSelection.h"
#include "shell/Row.h"
#include "shell/SceneChanger.h"
#include "shell/SceneLoader.h"
#include "shell/SceneMover.h"
#include "shell/SceneQuit.h"
#include "shell/ScoreManager.h"
#include "shell/ScreenBackground.h"
#include "shell/SpokenInstruction.h"
#include "shell/SpokenLine.h"
#include "shell/SwapScenes.h"
#include "shell/TargetFrameRateSetter.h"
#include "shell/Tile.h"
#include "shell/URLOpener.h"
#include "shell/item.h"

#include "engine/core/registry.h"

// A new shell component needs both its include and a line here. The string is separate from the
// type, so the compiler does not notice when a class is renamed and its string is not; anything
// that looks a component up by name depends on the string. Case counts too: "item" is lower case
// like its class.
void registerShellComponents(slate::Registry& registry) {
    registry.add<AdaptiveGrid>("AdaptiveGrid");
    registry.add<BGmusic>("BGmusic");
    registry.add<BackButton>("BackButton");
    registry.add<BackButtonHandler>("BackButtonHandler");
    registry.add<Board>("Board");
    registry.add<ClassSelection>("ClassSelection");
    registry.add<ConfirmQuit>("ConfirmQuit");
    registry.add<ConsentManager>("ConsentManager");
    registry.add<LanguageChoice>("LanguageChoice");
    registry.add<LinkOpener>("LinkOpener");
    registry.add<NeedsSetting>("NeedsSetting");
    registry.add<OfflineUse>("OfflineUse");
    registry.add<OldUser>("OldUser");
    registry.add<PanelEventHandler>("PanelEventHandler");
    registry.add<QuitGame>("QuitGame");
    registry.add<RegistrationManager>("RegistrationManager");
    registry.add<ResetClassSelection>("ResetClassSelection");
    registry.add<Row>("Row");
    registry.add<SceneChanger>("SceneChanger");
    registry.add<SceneLoader>("SceneLoader");
    registry.add<SceneMover>("SceneMover");
    registry.add<SceneQuit>("SceneQuit");
    registry.add<SpokenInstruction>("SpokenInstruction");
    registry.add<SpokenLine>("SpokenLine");
    registry.add<ScoreManager>("ScoreManager");
    registry.add<ScreenBackground>("ScreenBackground");
    registry.add<SwapScenes>("SwapScenes");
    registry.add<TargetFrameRateSetter>("TargetFrameRateSetter");
    // Initialize is static and takes the engine, so the hook can run without any component of that
    // type existing in a scene.
    registry.addLaunchHook(&TargetFrameRateSetter::Initialize);
    registry.add<Tile>("Tile");
    registry.add<URLOpener>("URLOpener");
    registry.add<item>("item");
}
