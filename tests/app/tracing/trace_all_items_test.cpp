// Every trace item can be finished: for each of the 153 items the tracing scene is opened with
// the stored selection the menus would make, an input script generated from the stroke data
// drags the mouse along each stroke, and the item must end with the win sound.
#include "support/scene_fixture.h"

#include "engine/audio/audio.h"
#include "support/stroke_script.h"
#include "tracing/Game_Manager.h"
#include "tracing/TouchMovementHandler.h"
#include "tracing_menu/MenuNavigationState.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

const char* kScene = "Alphabet Tracing MainGame";

nlohmann::json strokeData() {
    std::ifstream in(std::string(SLATE_CONTENT_DIR) + "/tracing/strokes.json");
    return nlohmann::json::parse(in);
}

// One mouse step per stroke point: down on point 0, a move onto each following point, up.
std::string scriptFor(const nlohmann::json& strokes) {
    return slate::testing::strokeSteps(strokes) + "wait 5\n";
}

struct Group {
    const char* key;   // in strokes.json
    const char* menu;  // menu state the menus set
    const char* voice; // folder of the spoken names
    bool namedAgainAtTheEnd = false;
};

void traceEveryItem(const Group& g) {
    auto data = strokeData();
    const auto& items = data["items"][g.key];
    ASSERT_FALSE(items.empty());
    slate::testing::FixtureOptions o;
    o.render = slate::platform::RenderBackend::Null;
    slate::testing::SceneFixture f(o);
    auto& audio = slate::Audio::of(f.engine());
    int finished = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const auto& item = items[i];
        std::string name = item["name"].get<std::string>();
        SCOPED_TRACE(std::string(g.key) + " " + name);
        // What the letter or number button stores before it opens the scene.
        MenuNavigationState::PreviousMenu(g.menu);
        if (std::string(g.menu) == "numbers") {
            f.prefs().setString("SelectedNumber", name);
            f.prefs().setInt("SelectedNumberIndex", static_cast<int>(i));
        } else {
            f.prefs().setString("SelectedLetter", name);
            f.prefs().setInt("SelectedLetterIndex", static_cast<int>(i));
            f.prefs().setString("LetterCase", g.menu);
        }
        f.logs.clear();
        audio.clearRequests();
        ASSERT_TRUE(f.load(kScene));
        f.steps(30); // item set-up, the guide, the spoken name
        // Hindi clips are named by the item's place (a letter is several code points).
        const bool ascii = std::all_of(name.begin(), name.end(), [](char c) { return c > 0; });
        char stem[24];
        std::snprintf(stem, sizeof stem, "%02zu", i);
        const std::string clip = std::string("audio/voice/") + g.voice + "/" + (ascii ? name : stem) + ".ogg";
        // The first opening says what to do before the name.
        for (int k = 0; k < 10 * 60 && !audio.wasRequested(clip); ++k)
            f.step();
        EXPECT_TRUE(audio.wasRequested(clip));
        std::string error = f.play(scriptFor(item["strokes"]));
        ASSERT_EQ(error, "");

        bool ended = f.logs.contains("Game ended.");
        EXPECT_TRUE(ended) << "stopped on stroke " << TouchMovementHandler::Instance->currentNumPath + 1
                           << " of " << item["strokes"].size() << " at point "
                           << TouchMovementHandler::Instance->currentPathPointToHit;
        EXPECT_TRUE(Game_Manager::Instance && Game_Manager::Instance->isGameEnded);
        EXPECT_TRUE(audio.wasRequested("audio/sfx/win.ogg", slate::PlayKind::OneShot));
        EXPECT_EQ(audio.requestCount("audio/sfx/path_complete.ogg"),
                  static_cast<int>(item["strokes"].size()) - 1);
        EXPECT_EQ(f.logs.count("Game ended."), 1);
        EXPECT_FALSE(f.logs.containsSubstring("Pointer too far from the path"));
        EXPECT_FALSE(f.logs.containsSubstring("Multiple instances")); // reloads leave no duplicates
        EXPECT_EQ(f.logs.countLevel(slate::log::Level::Error), 0);
        if (g.namedAgainAtTheEnd) {
            f.seconds(1.0);
            EXPECT_EQ(audio.requestCount(clip), 2) << "the name is said again once the item is finished";
        }
        finished += ended ? 1 : 0;
    }
    EXPECT_EQ(finished, static_cast<int>(items.size()));
}

TEST(TraceAllItems, CapitalLetters) {
    traceEveryItem({"capital", "capital", "capital"});
}
TEST(TraceAllItems, SmallLetters) {
    traceEveryItem({"small", "small", "small"});
}
TEST(TraceAllItems, Numbers) {
    traceEveryItem({"numbers", "numbers", "numbers"});
}
// The 49 Hindi letters (क, अ and ज्ञ among them) and the numerals ० to ९.
TEST(TraceAllItems, HindiLettersAndNumerals) {
    traceEveryItem({"hindi", "hindi", "hindi", true});
}

// The praise comes a moment after the win sound; one item is enough to see it.
TEST(TraceAllItems, FinishingPraisesTheChild) {
    auto data = strokeData();
    slate::testing::FixtureOptions o;
    o.render = slate::platform::RenderBackend::Null;
    slate::testing::SceneFixture f(o);
    MenuNavigationState::PreviousMenu("numbers");
    f.prefs().setInt("SelectedNumberIndex", 7);
    ASSERT_TRUE(f.load(kScene));
    f.steps(30);
    ASSERT_EQ(f.play(scriptFor(data["items"]["numbers"][7]["strokes"])), "");
    ASSERT_TRUE(f.logs.contains("Game ended."));
    auto& audio = slate::Audio::of(f.engine());
    auto praised = [&] {
        for (auto& r : audio.requests())
            if (r.clip.rfind("audio/voice/praise/", 0) == 0) return true;
        return false;
    };
    EXPECT_FALSE(praised());
    f.seconds(1.2);
    EXPECT_TRUE(praised());
}

// A swipe of `moves` frames along each stroke: points spaced evenly by length along the stroke,
// so a low frame rate (or a quick finger) jumps over several stroke points per frame.
std::string swipeScript(const nlohmann::json& strokes, int moves) {
    std::ostringstream s;
    char buf[96];
    for (const auto& stroke : strokes) {
        std::vector<slate::Vec2> pts;
        for (const auto& p : stroke)
            pts.push_back({p[0].get<float>(), p[1].get<float>()});
        std::vector<float> along{0};
        for (size_t i = 1; i < pts.size(); ++i)
            along.push_back(along.back() + slate::Vec2::distance(pts[i - 1], pts[i]));
        auto at = [&](float d) {
            size_t i = 1;
            while (i + 1 < pts.size() && along[i] < d)
                ++i;
            float seg = along[i] - along[i - 1];
            float t = seg > 0 ? (d - along[i - 1]) / seg : 1.0f;
            return pts[i - 1] + (pts[i] - pts[i - 1]) * std::clamp(t, 0.0f, 1.0f);
        };
        std::snprintf(buf, sizeof buf, "down w %.4f %.4f\n", pts[0].x, pts[0].y);
        s << buf;
        for (int m = 1; m <= moves; ++m) {
            slate::Vec2 p = at(along.back() * static_cast<float>(m) / static_cast<float>(moves));
            std::snprintf(buf, sizeof buf, "move w %.4f %.4f\n", p.x, p.y);
            s << buf;
        }
        std::snprintf(buf, sizeof buf, "up w %.4f %.4f\nwait 2\n", pts.back().x, pts.back().y);
        s << buf;
    }
    return s.str();
}

TEST(QuickStrokes, ASwipeIn20Or12FramesCompletesEachStroke) {
    auto data = strokeData();
    const auto& a = data["items"]["capital"][0];
    ASSERT_EQ(a["name"], "A");
    for (int moves : {20, 12}) {
        SCOPED_TRACE(std::to_string(moves) + " frames a stroke");
        slate::testing::FixtureOptions o;
        o.render = slate::platform::RenderBackend::Null;
        slate::testing::SceneFixture f(o);
        MenuNavigationState::PreviousMenu("capital");
        f.prefs().setString("SelectedLetter", "A");
        f.prefs().setInt("SelectedLetterIndex", 0);
        f.prefs().setString("LetterCase", "capital");
        ASSERT_TRUE(f.load(kScene));
        f.steps(30);
        // The left leg alone first: it must end, not stall on a middle point.
        nlohmann::json leftLeg = nlohmann::json::array({a["strokes"][0]});
        ASSERT_EQ(f.play(swipeScript(leftLeg, moves)), "");
        EXPECT_TRUE(f.logs.contains("Path 0 completed successfully."))
            << "stalled at point " << TouchMovementHandler::Instance->currentPathPointToHit;
        EXPECT_EQ(TouchMovementHandler::Instance->currentNumPath, 1);
        nlohmann::json rest = a["strokes"];
        rest.erase(rest.begin());
        ASSERT_EQ(f.play(swipeScript(rest, moves)), "");
        EXPECT_TRUE(f.logs.contains("Game ended."));
        EXPECT_FALSE(f.logs.containsSubstring("Pointer too far from the path"));
    }
}

} // namespace
