#pragma once
// Forward buttons go through here so the screen being left is remembered for the back key.
#include "engine/core/component.h"
#include "engine/core/registry.h"

#include <string>

class BackButtonHandler;

class SceneChanger : public slate::Component {
  public:
    void ChangeScene(std::string sceneName);

    BackButtonHandler* handler() const { return backButtonHandler.get(); }

    void start() override;
    static void reflect(slate::TypeBuilder<SceneChanger>& t);

  private:
    slate::Handle<BackButtonHandler> backButtonHandler;
};
