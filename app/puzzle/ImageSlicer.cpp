/*
 * Picks the picture for each level, checks that it can be cut and assigns its parts to the panel's
 * piece images. start collects those images, shuffles the picture lists and wires the buttons
 * before it loads the first level. From then on LoadNextLevel asks NextPicture for a path, which
 * also sets the grid, and hands it to LoadLevelImage until one succeeds. OnLevelLoaded is raised
 * last, when GameControl can read from the active flags which pieces are in play. The button
 * clicks go through GameControl, which calls back into this class.
 */
#include "puzzle/ImageSlicer.h"
#include "puzzle/GameControl.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/painter.h"
#include "engine/render/renderer.h"
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <filesystem>
#include <numeric>

using namespace slate;

void ImageSlicer::reflect(TypeBuilder<ImageSlicer>& t) {
    t.field("panel", &ImageSlicer::panel);
    t.field("nextLevelButton", &ImageSlicer::nextLevelButton);
    t.field("hintButton", &ImageSlicer::hintButton);
    t.field("hintWindow", &ImageSlicer::hintWindow);
    t.field("hintImage", &ImageSlicer::hintImage);
    t.field("levelImages", &ImageSlicer::levelImages);
    t.method("LoadNextLevel", &ImageSlicer::LoadNextLevel);
    t.method("ShowHintWindow", &ImageSlicer::ShowHintWindow);
    t.method("HideHintWindow", &ImageSlicer::HideHintWindow);
    t.method("ShowNextLevelButton", &ImageSlicer::ShowNextLevelButton);
}

namespace {
constexpr int kColumns = 3;
// Both the number of leading entries in levelImages used for 2 x 3 levels and the level index at
// which the 3 x 3 levels begin.
constexpr int kTwoByThreeLevels = 5;

void show(GameObject* obj, bool shown) {
    if (obj) obj->setActive(shown);
}
} // namespace

// Only the last extension is dropped: "animals/red.fox.png" gives "red.fox". GameControl shows
// this name and also builds the voice file's name from it.
std::string ImageSlicer::AssetName(const std::string& path) {
    return std::filesystem::path(path).stem().string();
}

// Returns at most rows x 3 rectangles, and fewer when there are fewer piece images. Whole-number
// division keeps the pieces equal and leaves the remainder out: a width of 1000 gives columns of
// 333 and drops one pixel at the right. The y values count from the bottom edge; SliceImage flips
// them.
std::vector<Rect> ImageSlicer::PieceRects(int width, int height, int rows, int pieces) {
    std::vector<Rect> out;
    if (width <= 0 || height <= 0 || rows <= 0) return out;
    int cw = width / kColumns;
    int rh = height / rows;
    int p = 0;
    // Texture rows count from the bottom, so the top strip (n = rows - 1) fills pieces 0-2.
    for (int n = rows - 1; n >= 0; --n) {
        int filled = 0;
        for (int c = 0; c < kColumns; ++c) {
            if (p + c >= pieces) break;
            out.push_back(Rect{static_cast<float>(c * cw), static_cast<float>(n * rh), static_cast<float>(cw),
                               static_cast<float>(rh)});
            ++filled;
        }
        p += filled;
    }
    return out;
}

// The side that runs out first sets the scale. In a 300 x 300 area an aspect of 1.5 gives 300 x
// 200, and 0.5 gives 150 x 300. With an aspect or area that is not positive, the area comes back
// unchanged, which also avoids dividing by zero.
Vec2 ImageSlicer::FitInside(float aspect, Vec2 area) {
    if (aspect <= 0 || area.x <= 0 || area.y <= 0) return area;
    if (aspect > area.x / area.y) return {area.x, area.x / aspect};
    return {aspect * area.y, area.y};
}

void ImageSlicer::start() {
    // The order in which the panel yields its images decides which part of the picture each one
    // shows, as SliceImage pairs them with the rectangles by index.
    imageUIElements.clear();
    if (panel)
        for (auto* img : panel->getComponentsInChildren<ui::Image>(false))
            imageUIElements.emplace_back(img);
    else
        log::error("ImageSlicer: no panel of piece images is set.");

    if (nextLevelButton) show(&nextLevelButton->gameObject(), false);
    show(hintWindow.get(), false);

    // Only reported; the game goes on with a shorter list, which is why the slices below are
    // limited by the list's size.
    if (levelImages.size() <= 9) log::error("Not enough level images! Assign at least 10 images.");

    ShuffleTwoByThreeLevels();
    // With five pictures or fewer this list is empty, and NextPicture then has no 3 x 3 level to
    // give.
    threeByThreeLevels.assign(levelImages.begin() + std::min<size_t>(kTwoByThreeLevels, levelImages.size()),
                              levelImages.end());
    ShuffleThreeByThreeLevels();

    listeners_.clear();
    if (nextLevelButton) {
        nextLevelButton->onClick.removeAllListeners();
        auto id = nextLevelButton->onClick.addListener(
            [this] {
                // Looked up at the click, not stored, so it does not matter whether GameControl
                // exists yet when this runs. OnNextLevel calls LoadNextLevel here and then sets up
                // the board.
                if (auto* game = engine().findObjectOfType<GameControl>())
                    game->OnNextLevel();
                else
                    log::error("ImageSlicer: no GameControl in the scene takes the next level.");
            },
            lifetime());
        listeners_.emplace_back(nextLevelButton, id);
    }
    if (hintButton) {
        hintButton->onClick.removeAllListeners();
        // Through the game, which has its say on a hint first.
        auto id = hintButton->onClick.addListener(
            [this] {
                if (auto* game = engine().findObjectOfType<GameControl>())
                    game->OnHint();
                else
                    ShowHintWindow();
            },
            lifetime());
        listeners_.emplace_back(hintButton, id);
    }

    // Comes last because it needs the piece images and both shuffled lists.
    LoadNextLevel();
}

// The click functions hold a pointer to this component, so they must not stay on buttons that
// outlive it. A button that is already gone is skipped.
void ImageSlicer::onDestroy() {
    for (auto& [button, id] : listeners_)
        if (button) button->onClick.removeListener(id);
    listeners_.clear();
}

// Gives each entry one random key and sorts by it: keys 0.7, 0.2, 0.5 yield the second, third and
// first entry. The keys are drawn beforehand because a comparison that drew new numbers each time
// would have no consistent order, which the sort requires.
std::vector<std::string> ImageSlicer::RandomOrder(const std::vector<std::string>& list) {
    std::vector<float> keys(list.size());
    for (auto& k : keys)
        k = engine().random().value();
    std::vector<size_t> order(list.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    std::vector<std::string> out;
    out.reserve(list.size());
    for (size_t i : order)
        out.push_back(list[i]);
    return out;
}

void ImageSlicer::ShuffleTwoByThreeLevels() {
    std::vector<std::string> firstFive(
        levelImages.begin(), levelImages.begin() + std::min<size_t>(kTwoByThreeLevels, levelImages.size()));
    twoByThreeLevels = RandomOrder(firstFive);
}

void ImageSlicer::ShuffleThreeByThreeLevels() {
    randomThreeByThreeQueue = RandomOrder(threeByThreeLevels);
}

// The index starts at -1, so the first call yields level 0; levels 0 to 4 are 2 x 3 and later ones
// 3 x 3. The grid flag is set here because SliceImage and HideUnusedUIElements read it afterwards.
// An empty result means there is no picture for this index, and LoadLevelImage treats it as a
// failure.
std::string ImageSlicer::NextPicture() {
    currentLevelIndex += 1;
    if (currentLevelIndex > kTwoByThreeLevels - 1) {
        isThreeByThreeGrid = true;
        // A used-up queue is filled again in a new order, so the last picture of one round can
        // also open the next.
        if (randomThreeByThreeQueue.empty()) ShuffleThreeByThreeLevels();
        if (randomThreeByThreeQueue.empty()) return {};
        std::string picture = randomThreeByThreeQueue.front();
        randomThreeByThreeQueue.erase(randomThreeByThreeQueue.begin());
        return picture;
    }
    isThreeByThreeGrid = false;
    return currentLevelIndex < static_cast<int>(twoByThreeLevels.size()) ? twoByThreeLevels[currentLevelIndex]
                                                                         : std::string{};
}

void ImageSlicer::LoadNextLevel() {
    // A picture that cannot be cut is passed over (its error line says which), so one bad
    // file costs a level, not the game; a list with nothing usable at all stops after one
    // round instead of looping.
    size_t attempts = std::max<size_t>(1, levelImages.size());
    for (size_t i = 0; i < attempts; ++i)
        if (LoadLevelImage(NextPicture())) return;
    // No square picture can be cut (too few pictures, or only the wide ones readable): the
    // wide ones come round again instead of an empty board.
    if (isThreeByThreeGrid) {
        // Back to the starting value, so that NextPicture counts through the 2 x 3 levels again.
        // With just five usable pictures this happens after the fifth level: indices 5 to 9 find
        // an empty queue, and then level 0 returns.
        currentLevelIndex = -1;
        ShuffleTwoByThreeLevels();
        for (size_t i = 0; i < kTwoByThreeLevels; ++i)
            if (LoadLevelImage(NextPicture())) return;
    }
    log::error("No level picture can be shown; the puzzle has nothing to cut.");
    // Hiding the pieces also keeps the previous picture from standing there as a new level;
    // GameControl skips inactive pieces and sees no board to win.
    for (auto& img : imageUIElements)
        if (img) show(&img->gameObject(), false);
}

bool ImageSlicer::LoadLevelImage(const std::string& levelImage) {
    // A picture that failed once is not tried again while this component lives.
    if (!levelImage.empty() && unusable_.count(levelImage)) return false;
    if (!SliceImage(levelImage)) {
        if (!levelImage.empty()) unusable_.insert(levelImage);
        return false;
    }
    // Must come before the event, since GameControl takes only active pieces into the level. The
    // name and path are also set first, so listeners see the new picture's values.
    HideUnusedUIElements();
    if (nextLevelButton) show(&nextLevelButton->gameObject(), false);
    if (hintImage) hintImage->setSprite(levelImage);
    currentImageName = AssetName(levelImage);
    currentImagePath_ = levelImage;
    OnLevelLoaded.invoke();
    return true;
}

// The checks all come before the first piece is touched, so a failed picture leaves the pieces as
// they were.
bool ImageSlicer::SliceImage(const std::string& image) {
    if (image.empty()) {
        log::error("Input image is not assigned!");
        return false;
    }
    Vec2 size{};
    // Without a renderer the size stays zero and the picture is handled as unreadable.
    if (auto* r = engine().get<render::Renderer>()) size = r->painter().imageSize(image);
    int width = static_cast<int>(size.x), height = static_cast<int>(size.y);
    if (width <= 0 || height <= 0) {
        log::error(log::format("Level picture {0} cannot be read!", image));
        return false;
    }
    int rows = isThreeByThreeGrid ? 3 : 2;
    // Below these limits the division in PieceRects would give pieces of zero width or height: 2
    // pixels across 3 columns is 0 each.
    if (width < kColumns || height < rows) {
        log::error(
            log::format("Level picture {0} is too small to cut ({1} x {2} pixels)!", image, width, height));
        return false;
    }
    // For a 900 x 600 picture in two rows, piece 0 has y = 300 and height 300, which flips to 600
    // - 600 = 0, the top. Piece 3 has y = 0 and flips to 300.
    auto rects = PieceRects(width, height, rows, static_cast<int>(imageUIElements.size()));
    for (size_t p = 0; p < rects.size(); ++p) {
        ui::Image* piece = imageUIElements[p].get();
        if (!piece) continue;
        const Rect& t = rects[p];
        // The image reads its source with a top-left origin; texture rows count from the bottom.
        piece->setSprite(image, Rect{t.x, static_cast<float>(height) - (t.y + t.h), t.w, t.h});
    }
    return true;
}

// Shows as well as hides: images 6 to 8, switched off for a 2 x 3 level, must come back for a 3 x
// 3 one.
void ImageSlicer::HideUnusedUIElements() {
    size_t used = isThreeByThreeGrid ? 9 : 6;
    for (size_t i = 0; i < imageUIElements.size(); ++i)
        if (auto* img = imageUIElements[i].get()) show(&img->gameObject(), i < used);
}

void ImageSlicer::ShowHintWindow() {
    show(hintWindow.get(), true);
    // Forgetting the last area forces a new fit. The picture may have changed since the window was
    // last open, and FitHintPicture does nothing while the area is the same.
    hintArea_ = {};
    FitHintPicture();
}

void ImageSlicer::lateUpdate() {
    // A screen turned while the hint is open: fitted again to the window's new area, or the
    // picture keeps the old size and spills past its card.
    if (hintWindow && hintWindow->activeInHierarchy()) FitHintPicture();
}

void ImageSlicer::FitHintPicture() {
    ui::Image* img = hintImage.get();
    if (!img || img->sprite.empty()) return;
    Vec2 pic = img->pictureSize();
    if (pic.x <= 0 || pic.y <= 0) return;
    GameObject* parent = img->gameObject().transform().parent();
    Rect area = ui::layoutRectOf(parent);
    auto* rt = img->rectTransform();
    // An area without size is not remembered, so lateUpdate tries again in a later frame while the
    // window is open.
    if (!rt || area.w <= 0 || area.h <= 0) return;
    // lateUpdate calls this each frame the window is open, so the size is set only when the area
    // differs from the last one fitted.
    if (Vec2{area.w, area.h} == hintArea_) return;
    hintArea_ = {area.w, area.h};
    rt->setSize(FitInside(pic.x / pic.y, hintArea_));
}

void ImageSlicer::HideHintWindow() {
    show(hintWindow.get(), false);
}

// Called by GameControl on a win; LoadLevelImage hides the button again once the next picture is
// on the pieces.
void ImageSlicer::ShowNextLevelButton() {
    if (nextLevelButton) show(&nextLevelButton->gameObject(), true);
}
