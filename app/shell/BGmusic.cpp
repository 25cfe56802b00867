#include "shell/BGmusic.h"

#include "engine/audio/audio.h"
#include "engine/core/engine.h"

slate::Handle<BGmusic> BGmusic::instance;

void BGmusic::awake() {
    if (instance && instance.get() != this) {
        scene().destroy(&gameObject());
        // The copy's player may have come alive before us and started the tune over the one
        // that is playing; the object only goes at the end of the frame, so silence it now.
        for (auto* source : gameObject().getComponents<slate::AudioSource>())
            source->stop();
        return;
    }
    instance = this;
    engine().dontDestroyOnLoad(&gameObject());
}
