#include "shell/BGmusic.h"

#include "engine/core/engine.h"

slate::Handle<BGmusic> BGmusic::instance;

void BGmusic::awake() {
    if (instance && instance.get() != this) {
        scene().destroy(&gameObject());
        return;
    }
    instance = this;
    engine().dontDestroyOnLoad(&gameObject());
}

SLATE_COMPONENT(BGmusic)
