// Targets a small finger hits: every shipped screen, on a 6-inch phone held upright and sideways
// (1080 x 1920 and 1920 x 1080 pixels at 400 dpi, so 1 mm is 15.75 pixels), with every control
// that can be tapped measured where it is drawn. A child's target is at least 12 mm across in both
// directions, a grown-up's (the grown-ups' screens, a button behind the adult gate) at least 9 mm,
// and no two targets come closer than 2 mm.
//
// What still falls short is listed, with the reason, in touch_targets_known.txt beside this file:
// a new shortfall fails, and so does a listed one that is gone (take it off the list). Write the
// list afresh with SLATE_WRITE_TOUCH_KNOWN=1 (each run adds its scene's lines), then put back the
// reasons of the lines that stay.
#include "engine/ui/adult_gate.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "tests/support/shipped_content.h"
#include "tracing_menu/MenuNavigationState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

using slate::testing::openScreen;
using slate::testing::sceneTestName;
using slate::testing::shippedSceneList;
using namespace slate;

constexpr double kDpi = 400;
constexpr double kPixelsPerMm = kDpi / 25.4;
constexpr double kChildMm = 12, kGrownUpMm = 9, kGapMm = 2;

const std::set<std::string> kGrownUpScenes = {"Start",          "PhoneLogin",   "LoginNew", "StudentForm",
                                              "BooksFeedback",  "QuizFeedback", "Children", "Progress",
                                              "TracingOptions", "OfflineUse"};

struct Target {
    std::string path;
    Rect r; // screen pixels, bottom-left origin
    bool grownUp = false;
};

std::string pathOf(const GameObject* o) {
    std::string p = o->name();
    for (const GameObject* up = o->transform().parent(); up; up = up->transform().parent())
        p = up->name() + "/" + p;
    return p;
}

bool inList(const GameObject& o) {
    for (const GameObject* up = o.transform().parent(); up; up = up->transform().parent())
        if (up->getComponent<ui::ScrollRect>()) return true;
    return false;
}

// A button whose action asks the adult gate first is a grown-up's target wherever it stands.
bool gated(const GameObject& o) {
    if (o.getComponent<ui::AdultOnly>()) return true;
    static const std::set<std::string> asksTheGate = {"LinkOpener", "URLOpener", "ResetClassSelection",
                                                      "QuitGame", "ConfirmQuit"};
    if (auto* b = o.getComponent<ui::Button>())
        for (const auto& binding : b->clickBindings)
            if (asksTheGate.count(binding.component)) return true;
    return false;
}

std::vector<Target> targets(slate::testing::SceneFixture& f, bool grownUpScene) {
    std::vector<Target> out;
    for (auto* s : f.scene().findObjectsOfType<ui::Selectable>()) {
        GameObject& o = s->gameObject();
        if (!o.activeInHierarchy() || !s->enabled() || !s->isInteractable()) continue;
        auto* rt = o.getComponent<ui::RectTransform>();
        if (!rt) continue;
        Rect r = rt->worldRect();
        // A list scrolls its items into reach: they count whole, wherever the list stands now.
        if (inList(o)) {
            out.push_back({pathOf(&o), r, grownUpScene || gated(o)});
            continue;
        }
        // Clipped to the screen: what lies beyond it cannot be touched.
        const float x0 = std::max(0.f, r.x), y0 = std::max(0.f, r.y);
        const float x1 = std::min<float>(f.width(), r.x + r.w), y1 = std::min<float>(f.height(), r.y + r.h);
        if (x1 <= x0 || y1 <= y0) continue;
        out.push_back({pathOf(&o), {x0, y0, x1 - x0, y1 - y0}, grownUpScene || gated(o)});
    }
    return out;
}

double gap(const Rect& a, const Rect& b) {
    const double dx = std::max({0.f, b.x - (a.x + a.w), a.x - (b.x + b.w)});
    const double dy = std::max({0.f, b.y - (a.y + a.h), a.y - (b.y + b.h)});
    return std::hypot(dx, dy);
}

const char* kKnownFile = SLATE_SOURCE_DIR "/tests/app/shell/touch_targets_known.txt";

// "<scene> | <size> | <what>" -> reason ("" when none was written).
std::map<std::string, std::string> knownShortfalls() {
    std::map<std::string, std::string> out;
    std::ifstream in(kKnownFile);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        auto hash = line.find("  # ");
        std::string key = line.substr(0, hash), why = hash == std::string::npos ? "" : line.substr(hash + 4);
        while (!key.empty() && key.back() == ' ')
            key.pop_back();
        out[key] = why;
    }
    return out;
}

std::string mm(double px) {
    std::ostringstream s;
    s << std::round(px / kPixelsPerMm * 10) / 10;
    return s.str();
}

class TouchTargets : public ::testing::TestWithParam<std::string> {};

TEST_P(TouchTargets, AreLargeEnoughAndApartUprightAndSideways) {
    const std::string scene = GetParam();
    const bool grownUps = kGrownUpScenes.count(scene) > 0;
    std::set<std::string> found; // "<scene> | <size> | <what>"
    for (auto [w, h] : {std::pair{1080, 1920}, std::pair{1920, 1080}}) {
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        // The tracing menus reopen the panel used last in this process: start as a fresh app does.
        MenuNavigationState::PreviousMenu("choice");
        auto f = openScreen(scene, w, h, 3);
        ASSERT_TRUE(f);
        const auto all = targets(*f, grownUps);
        ASSERT_FALSE(all.empty()) << "nothing to tap found on " << scene;
        for (const auto& t : all) {
            const double need = (t.grownUp ? kGrownUpMm : kChildMm) * kPixelsPerMm;
            if (std::min(t.r.w, t.r.h) + 0.5 < need)
                found.insert(scene + " | " + size + " | " + t.path + " is " + mm(t.r.w) + " x " + mm(t.r.h) +
                             " mm (" + (t.grownUp ? "grown-up" : "child") + ")");
        }
        for (size_t i = 0; i < all.size(); ++i)
            for (size_t j = i + 1; j < all.size(); ++j) {
                const double g = gap(all[i].r, all[j].r);
                if (g + 0.5 < kGapMm * kPixelsPerMm) {
                    auto [a, b] = std::minmax(all[i].path, all[j].path);
                    found.insert(scene + " | " + size + " | " + a + " and " + b + " are " + mm(g) +
                                 " mm apart");
                }
            }
    }
    if (std::getenv("SLATE_WRITE_TOUCH_KNOWN")) {
        std::ofstream out(kKnownFile, std::ios::app);
        for (const auto& line : found)
            out << line << "\n";
        return;
    }
    const auto known = knownShortfalls();
    std::string fresh, gone;
    for (const auto& line : found)
        if (!known.count(line)) fresh += "  " + line + "\n";
    for (const auto& [line, why] : known)
        if (line.rfind(scene + " | ", 0) == 0 && !found.count(line)) gone += "  " + line + "\n";
    EXPECT_EQ(fresh, "") << "targets too small or too close:\n" << fresh;
    EXPECT_EQ(gone, "") << "fixed, so off the list in touch_targets_known.txt:\n" << gone;
}

INSTANTIATE_TEST_SUITE_P(Shipped, TouchTargets, ::testing::ValuesIn(shippedSceneList()), sceneTestName);

} // namespace
