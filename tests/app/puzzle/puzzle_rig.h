/*
 * Sets up a complete puzzle scene in one constructor call and leaves it running on its first
 * level. The objects are created under an inactive root, the slicer's and the game's fields are
 * filled in, and then the root is switched on and one frame is stepped, so the components come
 * alive with their fields already set. Tests then drive the board through the public pointers,
 * which refer to objects in the fixture's scene and are of use only while the fixture lives. The
 * helpers that turn or count pieces go through the game, so they need a rig built with it.
 */
#pragma once
// A puzzle board built in code: a panel of piece images (300 x 300 each), the slicer's buttons
// and hint window, and optionally the game, on the null renderer with a fixed seed. Picture
// sizes are read from the files' headers, so the shipped level pictures serve as content.
#include "puzzle/GameControl.h"
#include "puzzle/ImageSlicer.h"

#include "support/scene_fixture.h"

#include "engine/audio/audio.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

#include <memory>
#include <string>
#include <vector>

namespace puzzletest {

// The shipped pictures: five 900 x 600, then twelve 720 x 720.
inline std::vector<std::string> shippedPictures(size_t count = 17) {
    // The order matters to callers that ask for a prefix: 5 gives just the wide pictures, 10 gives
    // the five wide ones and then five square ones.
    static const char* names[] = {"Elephant", "Bus",    "Train",     "Fish",   "Tractor", "Apple",
                                  "Lion",     "Rocket", "Sunflower", "Duck",   "Cat",     "Strawberry",
                                  "Giraffe",  "House",  "Aeroplane", "Banana", "Car"};
    std::vector<std::string> out;
    // A count above the 17 names is cut off at the end of the table instead of reading past it.
    for (size_t i = 0; i < count && i < std::size(names); ++i)
        out.push_back(std::string("puzzle/") + names[i] + ".png");
    return out;
}

struct Options {
    std::vector<std::string> pictures = shippedPictures();
    int pieces = 9;
    // When false, `game` stays null and no win sound is made, so allUprightBut and presentPieces
    // must not be called.
    bool withGame = true;
    bool authorSlicer = false; // GameControl.imageSlicer set before it comes alive
    uint64_t seed = 5;
};

struct PuzzleRig {
    std::unique_ptr<slate::testing::SceneFixture> fixture;
    slate::GameObject* panel = nullptr;
    ImageSlicer* slicer = nullptr;
    GameControl* game = nullptr;
    slate::ui::Button* next = nullptr;
    slate::ui::Button* hintButton = nullptr;
    slate::GameObject* hintWindow = nullptr;
    slate::ui::Image* hintImage = nullptr;
    slate::GameObject* win = nullptr;
    slate::ui::Label* score = nullptr;
    slate::ui::Label* name = nullptr;
    // The index is the piece number: images are added in creation order, so pieces[4] is the
    // object named Piece4.
    std::vector<slate::ui::Image*> pieces;

    explicit PuzzleRig(const Options& opt = {}) {
        using namespace slate;
        testing::FixtureOptions o;
        o.render = platform::RenderBackend::Null;
        o.seed = opt.seed;
        o.loadSceneList = false;
        fixture = std::make_unique<testing::SceneFixture>(o);
        Scene& s = f().emptyScene("Solvetheunsolved");
        GameObject* root = s.createObject("Root");
        // Keep the root inactive until the wiring below is done. If it were active now, the slicer
        // and the game could come alive before their panel, buttons and labels are assigned.
        root->setActive(false);
        root->addComponent<ui::RectTransform>()->setSizeDelta({1000, 1000});
        panel = s.createObject("Pieces", root);
        panel->addComponent<ui::RectTransform>()->setSizeDelta({900, 900});
        for (int i = 0; i < opt.pieces; ++i) {
            GameObject* p = s.createObject("Piece" + std::to_string(i), panel);
            p->addComponent<ui::RectTransform>()->setSizeDelta({300, 300});
            pieces.push_back(p->addComponent<ui::Image>());
        }
        auto button = [&](const char* n) {
            GameObject* b = s.createObject(n, root);
            b->addComponent<ui::Image>();
            return b->addComponent<ui::Button>();
        };
        next = button("Next");
        hintButton = button("Hint");
        hintWindow = s.createObject("HintWindow", root);
        GameObject* area = s.createObject("Area", hintWindow);
        auto* art = area->addComponent<ui::RectTransform>();
        art->setSizeDelta({400, 400});
        GameObject* pic = s.createObject("Picture", area);
        // Starts at a size that differs from the 400 x 400 area, so a test can tell that the
        // slicer really resized the picture.
        pic->addComponent<ui::RectTransform>()->setSizeDelta({100, 100});
        hintImage = pic->addComponent<ui::Image>();
        win = s.createObject("WinText", root);
        score = s.createObject("Score", root)->addComponent<ui::Label>();
        name = s.createObject("Name", root)->addComponent<ui::Label>();

        slicer = panel->addComponent<ImageSlicer>();
        slicer->panel = panel;
        slicer->nextLevelButton = next;
        slicer->hintButton = hintButton;
        slicer->hintWindow = hintWindow;
        slicer->hintImage = hintImage;
        slicer->levelImages = opt.pictures;
        if (opt.withGame) {
            game = panel->addComponent<GameControl>();
            game->winText = win;
            game->scoreText = score;
            game->imageNameText = name;
            auto* sound = panel->addComponent<AudioSource>();
            sound->clip = AudioClip("audio/sfx/level_won.ogg");
            game->winSound = sound;
            if (opt.authorSlicer) game->imageSlicer = slicer;
        }
        root->setActive(true);
        // Runs the first frame here, so a test finds level index 0 loaded as soon as the
        // constructor returns.
        f().step();
    }

    slate::testing::SceneFixture& f() { return *fixture; }
    slate::Audio& audio() { return slate::Audio::of(f().engine()); }
    template <class T> int count(int piece) {
        return static_cast<int>(pieces[piece]->gameObject().getComponents<T>().size());
    }
    // Stands every present piece upright except `except`, which is put at `angle`.
    void allUprightBut(int except, float angle) {
        // An `except` that matches no index, such as -1, puts all pieces at angle 0.
        for (int i = 0; i < static_cast<int>(pieces.size()); ++i)
            game->SetPieceAngle(i, i == except ? angle : 0.f);
    }
    int presentPieces() const {
        int n = 0;
        // Piece(i) gives null for a piece that is not in the level, so the count is 6 on a 2 x 3
        // board, 9 on a 3 x 3 board and 0 when nothing could be cut.
        for (int i = 0; i < static_cast<int>(pieces.size()); ++i)
            if (game->Piece(i)) ++n;
        return n;
    }
};

} // namespace puzzletest
