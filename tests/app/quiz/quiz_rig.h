/*
 * Holds helpers that make questions, levels and games, and a rig that wires them to a live
 * GameManager. A test fills in the manager through the callback of build(), then clicks the rig's
 * buttons and reads labels, colours and sounds back. build() has to run first, because the object
 * pointers are null until then. right() and wrong() compare button labels with the manager's
 * current question, so they work whatever order the options appear in. The rig borrows raw
 * pointers into the fixture's scene and deletes none of them.
 */
#pragma once
// A quiz built in code: a GameManager with its text, picture, audio player, answer buttons,
// next button, end panel and next level button, on a headless engine with a fixed seed.
#include "quiz/GameManager.h"

#include "support/scene_fixture.h"

#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

#include <string>
#include <vector>

namespace quiztest {

using namespace slate;

// correct is a zero-based index into options and is not checked here. Questions made this way
// share one clip path, so a request count for that path cannot tell two of them apart.
inline Question question(std::string text, std::vector<std::string> options, int correct) {
    Question q;
    q.questionText = std::move(text);
    q.options = std::move(options);
    q.correctOptionIndex = correct;
    q.questionAudio = AudioClip("audio/sfx/click.ogg");
    return q;
}
inline Level level(std::vector<Question> qs) {
    return Level{std::move(qs)};
}
inline Game game(GameCategory c, GameType t, std::vector<Level> levels) {
    Game g;
    g.category = c;
    g.gameType = t;
    g.levels = std::move(levels);
    return g;
}

struct QuizRig {
    // Declared first, so it is built before the pointers into its scene and destroyed after them.
    slate::testing::SceneFixture f{[] {
        slate::testing::FixtureOptions o;
        o.render = platform::RenderBackend::Null;
        o.seed = 7;
        return o;
    }()};
    GameObject* root = nullptr;
    GameManager* gm = nullptr;
    std::vector<ui::Button*> buttons;
    ui::Label* text = nullptr;
    ui::Label* scoreLabel = nullptr;
    ui::Image* picture = nullptr;
    ui::Button* next = nullptr;
    GameObject* endPanel = nullptr;
    ui::Button* nextLevel = nullptr;

    static constexpr const char* kCorrect = "audio/sfx/correct.ogg";
    static constexpr const char* kWrong = "audio/sfx/wrong.ogg";

    // The label sits on a child object because labelOf() searches the children; the Image sits on
    // the button itself because colorOf() reads it there. A button made without a label gives an
    // empty string from labelOf().
    ui::Button* makeButton(const std::string& name, GameObject* parent, bool withLabel) {
        Scene& s = f.scene();
        GameObject* o = s.createObject(name, parent);
        o->addComponent<ui::RectTransform>();
        o->addComponent<ui::Image>();
        auto* b = o->addComponent<ui::Button>();
        if (withLabel) {
            GameObject* t = s.createObject("Text", o);
            t->addComponent<ui::RectTransform>();
            t->addComponent<ui::Label>();
        }
        return b;
    }

    // Builds the quiz with `buttonCount` answer buttons; `configure` fills in the games and
    // settings before the manager comes alive. The first frame runs its scene start.
    template <class F> void build(int buttonCount, F configure) {
        Scene& s = f.emptyScene("Quiz");
        GameObject* ui = s.createObject("UI");
        GameObject* t = s.createObject("QuestionText", ui);
        text = t->addComponent<ui::Label>();
        GameObject* p = s.createObject("QuestionImage", ui);
        picture = p->addComponent<ui::Image>();
        GameObject* sc = s.createObject("Score", ui);
        scoreLabel = sc->addComponent<ui::Label>();
        for (int i = 0; i < buttonCount; ++i)
            buttons.push_back(makeButton("Option" + std::to_string(i), ui, true));
        next = makeButton("Next", ui, false);
        endPanel = s.createObject("EndPanel", ui);
        nextLevel = makeButton("NextLevel", endPanel, false);
        endPanel->setActive(false);

        root = s.createObject("Quiz");
        // Kept inactive until the fields below are set, so the manager does not start with null
        // buttons and no games.
        root->setActive(false);
        root->addComponent<AudioSource>();
        gm = root->addComponent<GameManager>();
        gm->questionText = text;
        gm->questionAudio = root->getComponent<AudioSource>();
        gm->questionImage = picture;
        // Same order as the buttons member, so index i means the same button in both lists.
        for (auto* b : buttons)
            gm->optionButtons.emplace_back(b);
        gm->scoreText = scoreLabel;
        gm->nextButton = next;
        gm->endPanel = endPanel;
        gm->nextLevelButton = nextLevel;
        gm->correctAudioClip = AudioClip(kCorrect);
        gm->wrongAudioClip = AudioClip(kWrong);
        gm->alphabetFont = "fonts/Andika-Bold.ttf";
        gm->hindiFont = "fonts/NotoSansDevanagari-Bold.ttf";
        gm->numbersFont = "fonts/Andika-Regular.ttf";
        // What the scene's button bindings do.
        next->onClick.addListener([this] { gm->OnNextQuestionButton(); });
        nextLevel->onClick.addListener([this] { gm->OnNextLevelButton(); });
        // Comes after the wiring, so a test can also replace or clear what was assigned above.
        configure(*gm);
        root->setActive(true);
        f.step();
    }

    Audio& audio() { return Audio::of(f.engine()); }
    static std::string labelOf(ui::Button* b) {
        auto* l = b->gameObject().getComponentInChildren<ui::Label>(true);
        return l ? l->text : std::string();
    }
    // Looks at the button's own flag, not its parents': nextLevel can count as shown while the end
    // panel around it is hidden.
    static bool shown(ui::Button* b) { return b->gameObject().activeSelf(); }
    static Color colorOf(ui::Button* b) { return b->getComponent<ui::Image>()->color; }
    std::vector<ui::Button*> shownButtons() const {
        std::vector<ui::Button*> out;
        for (auto* b : buttons)
            if (shown(b)) out.push_back(b);
        return out;
    }
    // The first shown button whose text is the right answer / is not.
    ui::Button* right() const {
        // Needs a current question. With options "A" and "B" and a correct index of 1, it looks
        // for a button labelled "B".
        const Question* q = gm->CurrentQuestion();
        for (auto* b : shownButtons())
            if (labelOf(b) == q->options[q->correctOptionIndex]) return b;
        return nullptr;
    }
    ui::Button* wrong() const {
        // Compares text, not position, so a second option with the same text as the right answer
        // is not taken for a wrong one.
        const Question* q = gm->CurrentQuestion();
        for (auto* b : shownButtons())
            if (labelOf(b) != q->options[q->correctOptionIndex]) return b;
        return nullptr;
    }
    // Answers the current question right and moves on.
    void answerAndGoOn() {
        // A failed ASSERT leaves this helper, not the calling test, which carries on with its next
        // line.
        ASSERT_NE(right(), nullptr);
        right()->click();
        ASSERT_TRUE(next->gameObject().activeSelf());
        next->click();
    }
};

} // namespace quiztest
