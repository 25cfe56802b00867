#pragma once
// One level of the rotation puzzle on the pieces the slicer prepared: every piece is turned
// away from upright by a quarter, half or three-quarter turn, a tap turns it a further
// quarter turn (counter-clockwise, 0.5 s), and once every piece stands upright on screen the
// level is won: win text, score, the picture's name, the pieces joined back to full size
// inside a frame, the next-level button and the win sound.
#include "puzzle/ImageSlicer.h"

#include "engine/audio/audio.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

#include <string>
#include <vector>

class GameControl : public slate::Component {
  public:
    // Settings
    slate::Handle<ImageSlicer> imageSlicer; // also looked up at scene start
    slate::Handle<slate::GameObject> winText;
    slate::Handle<slate::ui::Label> scoreText;
    slate::Handle<slate::ui::Label> imageNameText;
    slate::Handle<slate::AudioSource> winSound; // may be absent
    slate::AudioClip turnClip;                  // a piece starts to turn; may be absent
    std::string nameVoiceFolder; // "<folder>/<picture name>.ogg" is said after a win; "" = none
    float nameVoiceDelay = 1.2f; // seconds after the win sound starts
    slate::Color borderColor{1.0f, 0.76f, 0.16f, 1}; // the frame round the solved picture
    float borderWidth = 14;                          // reference pixels

    // The current level is won (shared with every tap-to-rotate element).
    static inline bool youWin = false;

    void InitializeGame();
    void OnPieceClick(int index);
    void OnNextLevel();
    void OnBack();
    void OnHint();

    // Angles in degrees: wrapped into [0, 360), and the signed shortest turn from one to
    // another in (-180, 180].
    static float Wrap360(float degrees);
    static float ShortestTurn(float from, float to);
    static constexpr float kWinTolerance = 0.1f;
    static constexpr const char* kBorderName = "PuzzleBorder";

    // State, for tests and tools.
    int GetScore() const { return score; }
    bool IsRandomizing() const { return isRandomizing; }
    const std::vector<float>& CurrentRotations() const { return currentRotations; }
    const std::vector<slate::Vec2>& OriginalSizes() const { return originalSizes; }
    slate::ui::RectTransform* Piece(int i) const;
    // Stands a present piece at an angle at once, as the set-up does (tests and tools).
    void SetPieceAngle(int index, float degrees);

    static void reflect(slate::TypeBuilder<GameControl>& t);

    void awake() override;
    void start() override;
    void update() override;

  private:
    void InitializeActivePictures();
    void RandomizePuzzleRotation();
    slate::Routine RotatePiece(slate::Handle<slate::ui::RectTransform> picture, float target, float duration);
    void UpdateScoreText();
    void UpdateImageNameText();
    void RestoreOriginalSizes();
    void FrameSolvedPicture();
    void ShowFrame(bool shown);
    slate::Routine SayPictureName(int level, std::string clip);

    std::vector<slate::Handle<slate::ui::RectTransform>> pictures;
    std::vector<slate::Vec2> originalSizes;
    std::vector<float> currentRotations;
    bool isRandomizing = false;
    int score = 0;
    int taps_ = 0;       // turns asked for on this picture
    double shownAt_ = 0; // clock time this picture was dealt
};
