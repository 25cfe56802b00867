/*
 * Gives each destination a method without parameters, so a caller or a binding by name needs no
 * scene string of its own. Every public Load method passes one fixed name to the private-style
 * helper load(), which asks the engine for that scene. The component keeps no state, and the
 * methods can be called in any order.
 */
#include "shell/SceneLoader.h"

#include "engine/core/engine.h"

// The single point where this class reaches the engine. It calls loadScene directly, not through
// BackButtonHandler::OnSceneChanged as SceneChanger does.
void SceneLoader::load(const std::string& name) {
    engine().loadScene(name);
}

void SceneLoader::LoadPhoneLogin() {
    load("PhoneLogin");
}
void SceneLoader::LoadLoginNew() {
    load("LoginNew");
}
// RegistrationManager::SkipToNextScene() ends here, both after a fresh registration and when one
// was already stored.
void SceneLoader::LoadClassSelection() {
    load("ClassSelection");
}
void SceneLoader::LoadNurseryRealD() {
    load("NurseryRealD");
}
void SceneLoader::LoadNurseryRealD2() {
    load("NurseryRealD2");
}
void SceneLoader::LoadMatchJumble() {
    load("MatchJumble");
}
void SceneLoader::LoadSolvetheunsolved() {
    load("Solvetheunsolved");
}
void SceneLoader::LoadNurseryAR() {
    load("NurseryAR");
}
void SceneLoader::LoadLKGAR() {
    load("LKGAR");
}
void SceneLoader::LoadUKGAR() {
    load("UKGAR");
}
void SceneLoader::LoadUKGRealD() {
    load("UKGRealD");
}
void SceneLoader::LoadUKGRealD2() {
    load("UKGRealD2");
}
void SceneLoader::LoadLKGRealD1Demo() {
    load("LKGRealD1Demo");
}
void SceneLoader::LoadClassDilemma() {
    load("ClassDilemma");
}
void SceneLoader::LoadEnglishQuiz() {
    load("EnglishQuiz");
}
void SceneLoader::LoadLKGRealDilemma() {
    load("LKGRealDilemma");
}
void SceneLoader::LoadCrackThePuzzle() {
    load("CrackThePuzzle");
}
void SceneLoader::LoadNurseryDilemma() {
    load("NurseryDilemma");
}
void SceneLoader::LoadHindiQuiz() {
    load("HindiQuiz");
}
void SceneLoader::LoadNumberQuiz() {
    load("NumberQuiz");
}
void SceneLoader::LoadRhymesQuiz() {
    load("RhymesQuiz");
}
void SceneLoader::LoadAlphabetTracingMainMenu() {
    load("AlphabetTracingMainMenu");
}

// A new destination needs its method and an entry here to be reachable by name. The string is
// separate from the C++ identifier, so renaming a method does not change the registered name;
// load() itself is not registered.
void SceneLoader::reflect(slate::TypeBuilder<SceneLoader>& t) {
    t.method("LoadPhoneLogin", &SceneLoader::LoadPhoneLogin);
    t.method("LoadLoginNew", &SceneLoader::LoadLoginNew);
    t.method("LoadClassSelection", &SceneLoader::LoadClassSelection);
    t.method("LoadNurseryRealD", &SceneLoader::LoadNurseryRealD);
    t.method("LoadNurseryRealD2", &SceneLoader::LoadNurseryRealD2);
    t.method("LoadMatchJumble", &SceneLoader::LoadMatchJumble);
    t.method("LoadSolvetheunsolved", &SceneLoader::LoadSolvetheunsolved);
    t.method("LoadNurseryAR", &SceneLoader::LoadNurseryAR);
    t.method("LoadLKGAR", &SceneLoader::LoadLKGAR);
    t.method("LoadUKGAR", &SceneLoader::LoadUKGAR);
    t.method("LoadUKGRealD", &SceneLoader::LoadUKGRealD);
    t.method("LoadUKGRealD2", &SceneLoader::LoadUKGRealD2);
    t.method("LoadLKGRealD1Demo", &SceneLoader::LoadLKGRealD1Demo);
    t.method("LoadClassDilemma", &SceneLoader::LoadClassDilemma);
    t.method("LoadEnglishQuiz", &SceneLoader::LoadEnglishQuiz);
    t.method("LoadLKGRealDilemma", &SceneLoader::LoadLKGRealDilemma);
    t.method("LoadCrackThePuzzle", &SceneLoader::LoadCrackThePuzzle);
    t.method("LoadNurseryDilemma", &SceneLoader::LoadNurseryDilemma);
    t.method("LoadHindiQuiz", &SceneLoader::LoadHindiQuiz);
    t.method("LoadNumberQuiz", &SceneLoader::LoadNumberQuiz);
    t.method("LoadRhymesQuiz", &SceneLoader::LoadRhymesQuiz);
    t.method("LoadAlphabetTracingMainMenu", &SceneLoader::LoadAlphabetTracingMainMenu);
}
