/*
 * Deals a level's pieces, turns them on taps and decides in update when the picture is solved.
 * InitializeGame is reached from the slicer's OnLevelLoaded event, from start and from
 * OnNextLevel, so it can run more than once for one level and must not build on its own leftovers.
 * The vectors pictures, originalSizes and currentRotations share the index of the slicer's piece
 * images. currentRotations holds the angle a piece is heading for, while the win is judged by the
 * angle its transform has reached. A win undoes the play look and shows the slicer's next-level
 * button, whose click comes back to OnNextLevel.
 */
#include "puzzle/GameControl.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/record/learning_record.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/selectable.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

using namespace slate;

void GameControl::reflect(TypeBuilder<GameControl>& t) {
    t.field("imageSlicer", &GameControl::imageSlicer);
    t.field("winText", &GameControl::winText);
    t.field("scoreText", &GameControl::scoreText);
    t.field("imageNameText", &GameControl::imageNameText);
    t.field("winSound", &GameControl::winSound);
    t.field("turnClip", &GameControl::turnClip);
    t.field("nameVoiceFolder", &GameControl::nameVoiceFolder);
    t.field("nameVoiceDelay", &GameControl::nameVoiceDelay);
    t.field("borderColor", &GameControl::borderColor);
    t.field("borderWidth", &GameControl::borderWidth);
    t.method("InitializeGame", &GameControl::InitializeGame);
    t.method("OnNextLevel", &GameControl::OnNextLevel);
    t.method("OnBack", &GameControl::OnBack);
    t.method("OnHint", &GameControl::OnHint);
}

namespace {
// Share of its full size a piece has during play, which leaves gaps between neighbours: a side of
// 100 is drawn as 96 until the win.
constexpr float kPlaySize = 0.96f;

void show(GameObject* obj, bool shown) {
    if (obj) obj->setActive(shown);
}

template <class T> void destroyAll(GameObject& obj) {
    for (auto* c : obj.getComponents<T>())
        obj.scene().destroy(c);
}
} // namespace

// fmod keeps the sign of its input, so -90 stays -90 and needs the added 360 to become 270. A tiny
// negative such as -0.000001 rounds to exactly 360 in that addition, which the last line turns
// into 0 to keep the range half open.
float GameControl::Wrap360(float degrees) {
    float a = std::fmod(degrees, 360.f);
    if (a < 0) a += 360.f;
    return a >= 360.f ? 0.f : a;
}

// From 270 to 0 the wrapped difference is 90, so the turn goes on forward; from 0 to 270 it is
// 270, which becomes -90. Exactly 180 stays positive.
float GameControl::ShortestTurn(float from, float to) {
    float d = Wrap360(to - from);
    return d > 180.f ? d - 360.f : d;
}

// Null for an index out of range and for a slot whose piece this level does not use.
ui::RectTransform* GameControl::Piece(int i) const {
    return i >= 0 && i < static_cast<int>(pictures.size()) ? pictures[i].get() : nullptr;
}

void GameControl::SetPieceAngle(int index, float degrees) {
    ui::RectTransform* rt = Piece(index);
    if (!rt) return;
    // Piece has checked the index against pictures, and currentRotations is given the same length
    // in InitializeActivePictures. Both the stored angle and the transform are set, or the next
    // tap would count on from the old angle.
    currentRotations[index] = Wrap360(degrees);
    rt->transform().setLocalRotation(currentRotations[index]);
}

void GameControl::awake() {
    // Hooked up here rather than in start, because the slicer loads its first level in its own
    // start and raises the event there.
    if (imageSlicer) imageSlicer->OnLevelLoaded.addListener([this] { InitializeGame(); }, lifetime());
}

void GameControl::start() {
    imageSlicer = engine().findObjectOfType<ImageSlicer>();
    if (!imageSlicer) {
        log::error("ImageSlicer not found in the scene!");
        return;
    }
    // Covers a slicer that loaded its level before this call. If it has no piece images yet, the
    // board stays empty and update does not take it for a win.
    InitializeGame();
    UpdateScoreText();
}

void GameControl::InitializeGame() {
    show(winText.get(), false);
    youWin = false;
    taps_ = 0;
    shownAt_ = engine().clock().time();
    // Holds update back from judging the board until RandomizePuzzleRotation has turned the
    // pieces. That call has to come last, as it works on the handles InitializeActivePictures
    // collects.
    isRandomizing = true;
    if (imageNameText) imageNameText->setText("");
    ShowFrame(false);
    InitializeActivePictures();
    RandomizePuzzleRotation();
}

void GameControl::InitializeActivePictures() {
    const auto& images = imageSlicer ? imageSlicer->GetImageUIElements() : std::vector<Handle<ui::Image>>{};
    size_t n = images.size();
    // Unused pieces keep an empty handle instead of being left out, so index i means the same
    // piece here and in the slicer.
    pictures.assign(n, Handle<ui::RectTransform>{});
    // Sizes already measured survive from level to level; they are dropped only when the number of
    // piece images changes.
    if (originalSizes.size() != n) originalSizes.assign(n, Vec2{0, 0});
    currentRotations.assign(n, 0.f);
    for (size_t i = 0; i < n; ++i) {
        ui::Image* img = images[i].get();
        if (!img || !img->gameObject().activeSelf()) continue;
        ui::RectTransform* rt = img->rectTransform();
        if (!rt) continue;
        GameObject& piece = img->gameObject();
        // Measured only while the entry is still zero. Measuring again on a piece already shrunk
        // for play would shrink it further at each set-up: 100, 96, then about 92.
        if (originalSizes[i].x == 0 && originalSizes[i].y == 0) originalSizes[i] = rt->size();
        rt->setSize(originalSizes[i]);
        rt->setSize(originalSizes[i] * kPlaySize);
        destroyAll<ui::Outline>(piece);
        // A second set-up of the same level (the slicer's event and a direct call) must not
        // stack a second edge on the pieces: the edge is laid anew each time.
        destroyAll<ui::Shadow>(piece);
        // Four black shadows, one unit out along each diagonal, together make a thin edge round
        // the piece.
        for (Vec2 offset : {Vec2{1, 1}, Vec2{-1, 1}, Vec2{1, -1}, Vec2{-1, -1}}) {
            auto* s = piece.addComponent<ui::Shadow>();
            s->effectColor = Color{0, 0, 0, 1};
            s->effectDistance = offset;
        }
        pictures[i] = rt;
        auto* button = piece.getComponent<ui::Button>();
        if (!button) button = piece.addComponent<ui::Button>();
        // Without this a repeated set-up would leave two listeners on the button, and one tap
        // would turn the piece by 180 degrees.
        button->onClick.removeAllListeners();
        int index = static_cast<int>(i);
        button->onClick.addListener([this, index] { OnPieceClick(index); }, lifetime());
    }
}

void GameControl::RandomizePuzzleRotation() {
    auto buttons = [this](bool on) {
        for (auto& p : pictures)
            if (p)
                if (auto* b = p->getComponent<ui::Button>()) b->setInteractable(on);
    };
    buttons(false);
    for (size_t i = 0; i < pictures.size(); ++i) {
        if (!pictures[i]) continue;
        // The factor starts at 1 because 0 would deal a piece already upright; 1, 2 and 3 give 90,
        // 180 and 270 degrees.
        float angle = static_cast<float>(engine().random().range(1, 4) * 90);
        currentRotations[i] = angle;
        pictures[i]->transform().setLocalRotation(angle);
    }
    isRandomizing = false;
    buttons(true);
}

void GameControl::OnPieceClick(int index) {
    if (index < 0 || youWin || index >= static_cast<int>(pictures.size())) return;
    if (!pictures[index]) return;
    ++taps_;
    // Counted from the stored target, not from the angle on screen, so a tap during a running turn
    // still adds a full quarter: from 90, two quick taps aim at 180 and then 270. From 270 the sum
    // 360 wraps to 0.
    float target = Wrap360(currentRotations[index] + 90.f);
    currentRotations[index] = target;
    if (!turnClip.empty()) playClipAtPoint(engine(), turnClip, Vec3{0, 0, 0});
    startRoutine(RotatePiece(pictures[index], target, 0.5f));
}

// Eases nothing: the angle moves linearly with clock time. The handle is tested again after each
// frame's wait, since the piece may be gone by then.
Routine GameControl::RotatePiece(Handle<ui::RectTransform> picture, float target, float duration) {
    if (!picture) co_return;
    float start = picture->transform().localRotation();
    // A turn from 270 to the wrapped target 0 must run 90 degrees forward, not 270 back.
    float diff = ShortestTurn(start, target);
    float elapsed = 0;
    while (elapsed < duration) {
        if (!picture) co_return;
        float t = std::clamp(elapsed / duration, 0.f, 1.f);
        picture->transform().setLocalRotation(start + diff * t);
        elapsed += engine().clock().deltaTime();
        co_await NextFrame{};
    }
    // The loop ends before t reaches 1, so the exact target is set here; the remainder could
    // otherwise exceed kWinTolerance.
    if (picture) picture->transform().setLocalRotation(target);
}

void GameControl::update() {
    if (isRandomizing) return;
    // A board without a piece (no picture could be cut) is not a solved one.
    if (std::none_of(pictures.begin(), pictures.end(), [](const auto& p) { return bool(p); })) return;
    for (auto& p : pictures) {
        if (!p) continue;
        float onScreen = Wrap360(p->transform().rotation());
        // Measured as a turn to 0, so that 359.95 counts as 0.05 away and passes. One piece
        // outside the tolerance ends the check for this frame.
        if (std::fabs(ShortestTurn(onScreen, 0.f)) > kWinTolerance) return;
    }
    // The solved board passes the check above in later frames too; this keeps the score, the
    // record and the sounds to one per win.
    if (youWin) return;
    youWin = true;
    record::write(engine(),
                  record::puzzleGame(imageSlicer ? imageSlicer->GetCurrentImageName() : std::string(), taps_,
                                     engine().clock().time() - shownAt_));
    show(winText.get(), true);
    score += 1;
    UpdateScoreText();
    UpdateImageNameText();
    RestoreOriginalSizes();
    if (imageSlicer) imageSlicer->ShowNextLevelButton();
    if (winSound) winSound->play();
    if (!nameVoiceFolder.empty() && imageSlicer) {
        std::string clip = nameVoiceFolder + "/" + imageSlicer->GetCurrentImageName() + ".ogg";
        std::error_code ec;
        // The error_code form does not throw: a missing or unreadable voice file just means no
        // name is spoken.
        if (std::filesystem::exists(engine().contentDir() / clip, ec))
            startRoutine(SayPictureName(imageSlicer->CurrentLevelIndex(), clip));
    }
}

// The clip name is taken by value because the caller's string is gone before the wait ends. youWin
// alone would not do, as the next level could be won within the delay, so the level index is
// compared too.
Routine GameControl::SayPictureName(int level, std::string clip) {
    co_await WaitSeconds{nameVoiceDelay};
    // A child who has already moved on does not hear the last picture's name.
    if (youWin && imageSlicer && imageSlicer->CurrentLevelIndex() == level)
        playClipAtPoint(engine(), AudioClip(clip), Vec3{0, 0, 0});
}

void GameControl::UpdateScoreText() {
    if (scoreText) scoreText->setText(" " + std::to_string(score));
}

void GameControl::UpdateImageNameText() {
    if (imageNameText && imageSlicer) imageNameText->setText(imageSlicer->GetCurrentImageName());
}

// Turns the play board into the finished picture: full size closes the gaps, and without buttons
// the pieces take no more taps. InitializeActivePictures adds new buttons for the next level.
void GameControl::RestoreOriginalSizes() {
    for (size_t i = 0; i < pictures.size(); ++i) {
        ui::RectTransform* rt = pictures[i].get();
        if (!rt) continue;
        rt->setSize(originalSizes[i]);
        GameObject& piece = rt->gameObject();
        destroyAll<ui::UiEffect>(piece);
        destroyAll<ui::Button>(piece);
    }
    FrameSolvedPicture();
}

void GameControl::FrameSolvedPicture() {
    if (!imageSlicer) return;
    GameObject& holder = imageSlicer->gameObject();
    if (!holder.getComponent<ui::RectTransform>()) {
        log::error("ImageSlicer must be a UI element (with a RectTransform) to frame the solved picture!");
        return;
    }
    // One frame, made at the first win and shown again at every later one.
    GameObject* frame = holder.transform().find(kBorderName);
    if (!frame) {
        frame = scene().createObject(kBorderName, &holder);
        auto* rt = frame->addComponent<ui::RectTransform>();
        // Half the line width outwards on each side: with the default 14 the frame reaches 7 past
        // the holder's edges.
        float out = borderWidth * 0.5f;
        rt->stretch(-out, -out, -out, -out);
        // Keeps a layout group on the holder from giving the frame a place among the pieces.
        frame->addComponent<ui::LayoutElement>()->ignoreLayout = true;
        auto* line = frame->addComponent<ui::RoundedRect>();
        line->fill = false;
        line->radius = borderWidth;
        line->borderWidth = borderWidth;
        line->borderColor = borderColor;
        line->raycastTarget = false;
    }
    // Asked for at each win, to put the frame after the holder's other children.
    frame->transform().setSiblingIndex(holder.transform().childCount());
    frame->setActive(true);
}

void GameControl::ShowFrame(bool shown) {
    if (!imageSlicer) return;
    if (GameObject* frame = imageSlicer->gameObject().transform().find(kBorderName)) frame->setActive(shown);
}

void GameControl::OnNextLevel() {
    log::info("Next level button clicked!");
    if (!imageSlicer) return;
    imageSlicer->LoadNextLevel();
    // The event raised by LoadNextLevel may already have done this. The direct call is needed when
    // no listener was hooked up in awake, and when no picture could be loaded and so no event
    // came.
    InitializeGame();
}

void GameControl::OnBack() {
    log::info("Going back to the previous level or menu.");
}

void GameControl::OnHint() {
    log::info("Hint requested!");
    if (imageSlicer) imageSlicer->ShowHintWindow();
}
