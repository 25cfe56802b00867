#include "shell/SpokenInstruction.h"

#include "engine/core/log.h"
#include "engine/core/messages.h"

using namespace slate;

namespace {

// Remembers which scene was left last, so a scene opened again by itself can be told apart from
// one the child came to from elsewhere.
class SceneExits : public Service {
  public:
    std::string lastLeft;
    void sceneUnloading(Engine&, Scene& s) override { lastLeft = s.name(); }
    static SceneExits& of(Engine& e) {
        if (auto* x = e.get<SceneExits>()) return *x;
        return *e.add(std::make_unique<SceneExits>());
    }
};

} // namespace

void SpokenInstruction::awake() {
    if (language != "en" && language != "hi" && language != "app") {
        log::warn("SpokenInstruction: language '" + language +
                  "' is neither en, hi nor app; English is said.");
        language = "en";
    }
    SceneExits::of(engine()); // from the first screen with an instruction on, exits are seen
    live_.join(engine().live<SpokenInstruction>(), this);
}

void SpokenInstruction::onDestroy() {
    live_.leave();
}

void SpokenInstruction::start() {
    if (!source) source = gameObject().addComponent<AudioSource>();
    if (SceneExits::of(engine()).lastLeft == scene().name()) return;
    opening_ = startRoutine(SayAtOpen());
}

Routine SpokenInstruction::SayAtOpen() {
    co_await WaitSeconds{delay};
    Speak();
}

const AudioClip& clipInLanguage(Engine& engine, const std::string& language, const AudioClip& english,
                                const AudioClip& hindi) {
    const std::string& shown = language == "app" ? messages(engine).language() : language;
    return shown == "hi" && hindi ? hindi : english;
}

const AudioClip& SpokenInstruction::clip() {
    return clipInLanguage(engine(), language, english, hindi);
}

void SpokenInstruction::Speak() {
    if (isRoutineRunning(opening_)) stopRoutine(opening_);
    if (!source || clip().empty()) return;
    // Through the source's own clip, so a second tap starts it again instead of a second voice.
    source->setClip(clip());
    source->play();
}

bool SpokenInstruction::busy() const {
    return isRoutineRunning(opening_) || (source && source->isPlaying());
}

bool SpokenInstruction::busyIn(Engine& engine) {
    // Asked every frame while another voice waits its turn: the awake instructions are kept in
    // a list, where finding one walked the whole scene (a tenth of a still tracing screen's CPU).
    for (SpokenInstruction* s : engine.live<SpokenInstruction>())
        if (s->gameObject().activeInHierarchy()) return s->busy();
    return false;
}
