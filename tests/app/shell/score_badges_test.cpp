// A score of three digits fits its badge on every screen that shows one, upright and sideways:
// the number stays inside the badge's box (inside the circle of a round badge) and clear of a
// star beside it. The screenshots of each badge at 888 go to <build>/screenshots/.
#include "support/scene_fixture.h"
#include "support/shipped_content.h"

#include "engine/render/painter.h"
#include "engine/render/renderer.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <sstream>

namespace {

using namespace slate;

// A file that cannot be opened reads as an empty string. For the scene list the JSON parser then
// throws, while a missing scene file just counts as one without a badge.
std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Screens of the scene list whose file holds a score badge or pill.
std::vector<std::string> scenesWithScores() {
    std::filesystem::path dir = std::filesystem::path(SLATE_CONTENT_DIR) / "scenes";
    std::vector<std::string> out;
    auto list = nlohmann::json::parse(readFile(dir / "scenes.json"));
    for (auto& name : list["scenes"]) {
        std::string text = readFile(dir / (name.get<std::string>() + ".json"));
        // The quotes belong to the search, so only the exact name matches and a longer name that
        // merely starts with ScoreBadge does not.
        if (text.find("\"ScoreBadge\"") != std::string::npos ||
            text.find("\"ScorePill\"") != std::string::npos)
            out.push_back(name.get<std::string>());
    }
    return out;
}

// Every run of digits in the text becomes 888, the widest three digits.
std::string threeDigits(const std::string& text) {
    // Only the first digit of a run writes 888 and the rest of the run is dropped: "7/10" becomes
    // "888/888". Other characters stay, so the label keeps its own wording and width around the
    // number.
    std::string out;
    bool inDigits = false;
    for (char c : text) {
        bool digit = c >= '0' && c <= '9';
        if (digit && !inDigits) out += "888";
        if (!digit) out += c;
        inDigits = digit;
    }
    return out;
}

// Strict comparisons: boxes that only share an edge do not overlap. A box from 0 to 10 and one
// starting at 10 are clear of each other.
bool overlaps(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TEST(ScoreBadges, ThreeDigitsFitEveryBadgeInBothOrientations) {
    auto scenes = scenesWithScores();
    // Without this floor a renamed badge would leave the list empty and the test would pass having
    // measured nothing.
    ASSERT_GE(scenes.size(), 8u) << "the quizzes, memory, puzzle, match three and the matching screens";
    int badges = 0;
    for (const std::string& scene : scenes)
        for (auto [w, h] : {std::pair{1080, 1920}, std::pair{1920, 1080}}) {
            SCOPED_TRACE(scene + " " + std::to_string(w) + "x" + std::to_string(h));
            auto f = slate::testing::openScreen(scene, w, h, 3, 0.8);
            ASSERT_TRUE(f);
            std::vector<GameObject*> found;
            for (auto* rt : f->scene().findObjectsOfType<ui::RectTransform>(true))
                if (rt->gameObject().name() == "ScoreBadge" || rt->gameObject().name() == "ScorePill")
                    found.push_back(&rt->gameObject());
            ASSERT_FALSE(found.empty());
            for (GameObject* badge : found) {
                SCOPED_TRACE(
                    badge->name() + " under " +
                    (badge->transform().parent() ? badge->transform().parent()->name() : "the scene"));
                // Shown with its panel, as after a tab switch.
                for (GameObject* o = badge; o; o = o->transform().parent())
                    o->setActive(true);
                GameObject* textObject = badge->transform().find("Text");
                ASSERT_NE(textObject, nullptr);
                auto* label = textObject->getComponent<ui::Label>();
                ASSERT_NE(label, nullptr);
                label->setText(threeDigits(label->shownText()));
                // The new text gets two steps before sizes are read, so the rectangles below
                // belong to the changed label.
                f->steps(2);

                auto* rt = textObject->getComponent<ui::RectTransform>();
                Rect box = rt->worldRect();
                // Screen pixels per layout unit: a box 120 units wide that covers 180 pixels gives
                // 1.5. The same factor scales the font size, corner radius and border below, which
                // holds as long as the badge and its text share one scale.
                float px = box.w / rt->rect().w;
                auto style = label->textStyle(px, label->color);
                const float smallest = std::max(1.f, label->minFontSize * px);
                Vec2 m = f->renderer()->painter().measureText(label->shownText(), style, 0);
                // Shrinks a best-fit label by a tenth at a time until it fits both ways within
                // half a pixel: 40, 36, 32.4 and so on, never below the smallest size. A label
                // without best fit keeps its size and has to fit as it is.
                for (int i = 0; label->bestFit && i < 24 && style.size > smallest; ++i) {
                    if (m.x <= box.w + 0.5f && m.y <= box.h + 0.5f) break;
                    style.size = std::max(smallest, style.size * 0.9f);
                    m = f->renderer()->painter().measureText(label->shownText(), style, 0);
                }
                EXPECT_LE(m.x, box.w + 1)
                    << "\"" << label->shownText() << "\" needs " << m.x << " in " << box.w;
                // The digits as drawn: centred in the box, about 0.72 of the size tall.
                Vec2 centre{box.x + box.w / 2, box.y + box.h / 2};
                // 0.36 is half of 0.72, which centres the digits vertically. At size 50 they are
                // 36 tall, 18 above and 18 below the centre.
                Rect digits{centre.x - m.x / 2, centre.y - 0.36f * style.size, m.x, 0.72f * style.size};
                Rect outer = badge->getComponent<ui::RectTransform>()->worldRect();
                auto* shape = badge->getComponent<ui::RoundedRect>();
                // The corners count as round when the radius reaches half the shorter side, give
                // or take a pixel. A pill passes this too, so the next condition also asks for
                // equal width and height before treating the badge as a circle.
                bool round = shape && shape->radius * px >= std::min(outer.w, outer.h) / 2 - 1;
                if (round && std::fabs(outer.w - outer.h) < 1) {
                    float r = outer.w / 2 - shape->borderWidth * px;
                    Vec2 o{outer.x + outer.w / 2, outer.y + outer.h / 2};
                    // dx and dy reach to the farthest corner of the digits, and that corner must
                    // lie within the circle inside the border. With r = 50 and digits 36 tall, a
                    // width of 80 passes (1600 + 324 is under 2500), but 96 fails (2304 + 324)
                    // although it is narrower than the circle.
                    float dx = std::max(std::fabs(digits.x - o.x), std::fabs(digits.x + digits.w - o.x));
                    float dy = std::max(std::fabs(digits.y - o.y), std::fabs(digits.y + digits.h - o.y));
                    EXPECT_LE(dx * dx + dy * dy, r * r) << "\"" << label->shownText() << "\" (" << m.x
                                                        << " wide) leaves the round badge of " << r;
                } else {
                    EXPECT_GE(digits.x, outer.x);
                    EXPECT_LE(digits.x + digits.w, outer.x + outer.w);
                }
                // A star beside the number (not one behind it) stays clear of it.
                if (GameObject* star = badge->transform().find("Star")) {
                    Rect s = star->getComponent<ui::RectTransform>()->worldRect();
                    if (!s.contains(centre)) {
                        EXPECT_FALSE(overlaps(s, digits))
                            << "the star touches \"" << label->shownText() << "\"";
                    }
                }
                ++badges;
            }
            // Taken after the badge loop, so one picture shows all the screen's badges at 888. The
            // orientation in the name keeps the second picture from replacing the first.
            std::string file = slate::testing::screenshotFile("score_888_" + scene + "_" +
                                                              (w > h ? "landscape" : "portrait") + ".png");
            EXPECT_TRUE(f->screenshot(file)) << file;
        }
    // At least eight screens in two orientations, each with one badge or more.
    EXPECT_GE(badges, 2 * 8);
}

} // namespace
