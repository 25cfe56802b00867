#pragma once
// Button-side scene loads: each operation opens one fixed screen by name, with no
// transition and no history entry. Onboarding screens also reach LoadClassSelection by
// looking this component up in their scene.
#include "engine/core/component.h"
#include "engine/core/registry.h"

#include <string>

class SceneLoader : public slate::Component {
  public:
    void LoadPhoneLogin();
    void LoadLoginNew();
    void LoadClassSelection();
    void LoadNurseryRealD();
    void LoadNurseryRealD2();
    void LoadMatchJumble();
    void LoadSolvetheunsolved();
    void LoadNurseryAR();
    void LoadLKGAR();
    void LoadUKGAR();
    void LoadUKGRealD();
    void LoadUKGRealD2();
    void LoadLKGRealD1Demo();
    void LoadClassDilemma();
    void LoadEnglishQuiz();
    void LoadLKGRealDilemma();
    void LoadCrackThePuzzle();
    void LoadNurseryDilemma();
    void LoadHindiQuiz();
    void LoadNumberQuiz();
    void LoadRhymesQuiz();
    void LoadAlphabetTracingMainMenu();

    static void reflect(slate::TypeBuilder<SceneLoader>& t);

  private:
    void load(const std::string& name);
};
