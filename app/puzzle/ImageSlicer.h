#pragma once
// Chooses the picture of each puzzle level, cuts it into the piece images of `panel` (top
// strip first, left to right), hides the pieces a level does not use and keeps the hint
// window's whole picture. The first five pictures are the 2 x 3 levels, once each in a random
// order; after them the other pictures come as 3 x 3 levels in shuffled cycles without end.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/registry.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

class ImageSlicer : public slate::Component {
  public:
    using LevelLoaded = std::function<void()>;

    // Settings
    slate::Handle<slate::GameObject> panel; // holds the piece images, 3 per row
    slate::Handle<slate::ui::Button> nextLevelButton;
    slate::Handle<slate::ui::Button> hintButton;
    slate::Handle<slate::GameObject> hintWindow;
    slate::Handle<slate::ui::Image> hintImage;
    std::vector<std::string> levelImages; // picture paths under the content folder

    // Raised each time a level picture has been put on the pieces.
    slate::Event<> OnLevelLoaded;

    void LoadNextLevel();
    void ShowHintWindow();
    void HideHintWindow();
    void ShowNextLevelButton();
    std::string GetCurrentImageName() const { return currentImageName; }
    const std::vector<slate::Handle<slate::ui::Image>>& GetImageUIElements() const { return imageUIElements; }

    // State, for tests and tools.
    int CurrentLevelIndex() const { return currentLevelIndex; }
    bool IsThreeByThreeGrid() const { return isThreeByThreeGrid; }
    const std::vector<std::string>& TwoByThreeLevels() const { return twoByThreeLevels; }
    const std::vector<std::string>& ThreeByThreeQueue() const { return randomThreeByThreeQueue; }
    std::string CurrentImagePath() const { return currentImagePath_; }

    // The asset name of a picture path: its file name without folder and extension.
    static std::string AssetName(const std::string& path);
    // What piece p of a level shows: picture-pixel rectangles with a top-left origin, in the
    // order of the piece images, for a W x H picture cut into `rows` strips of 3 columns.
    static std::vector<slate::Rect> PieceRects(int width, int height, int rows, int pieces);
    // Size of a picture of aspect `aspect` (width / height) fitted into an area, proportions kept.
    static slate::Vec2 FitInside(float aspect, slate::Vec2 area);

    static void reflect(slate::TypeBuilder<ImageSlicer>& t);

    void start() override;
    void lateUpdate() override;
    void onDestroy() override;

  private:
    void FitHintPicture();
    void ShuffleTwoByThreeLevels();
    void ShuffleThreeByThreeLevels();
    // False when the picture could not be cut (nothing changes on the pieces then).
    bool LoadLevelImage(const std::string& levelImage);
    bool SliceImage(const std::string& image);
    void HideUnusedUIElements();
    std::vector<std::string> RandomOrder(const std::vector<std::string>& list);
    // The picture of the next level index (advances currentLevelIndex).
    std::string NextPicture();

    std::vector<slate::Handle<slate::ui::Image>> imageUIElements;
    std::vector<std::string> twoByThreeLevels;
    std::vector<std::string> threeByThreeLevels;
    std::vector<std::string> randomThreeByThreeQueue;
    int currentLevelIndex = -1;
    bool isThreeByThreeGrid = false;
    std::string currentImageName;
    std::string currentImagePath_;
    // Pictures that could not be cut: passed over quietly after their first error line.
    std::set<std::string> unusable_;
    slate::Vec2 hintArea_{};

    using Listener = std::pair<slate::Handle<slate::ui::Button>, slate::ListenerId>;
    std::vector<Listener> listeners_;
};
