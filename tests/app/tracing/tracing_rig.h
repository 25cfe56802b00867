#pragma once
// A small tracing scene built in code: one trace item with the given strokes, the tracing
// components on one object, a hand, a camera and the pointer and stamp templates. Strokes are
// world points; the item sits at the origin like the generated scene's items.
#include "support/scene_fixture.h"

#include "engine/audio/audio.h"
#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_mask.h"
#include "engine/render/sprite_renderer.h"
#include "tracing/Game_Manager.h"
#include "tracing/GuideSpriteHandler.h"
#include "tracing/HandGuideHandler.h"
#include "tracing/PathDrawer.h"
#include "tracing/PathGenerateHandler.h"
#include "tracing/PathTracingHandler.h"
#include "tracing/PointerAllignmentChecker.h"
#include "tracing/TouchMovementHandler.h"
#include "tracing/TracingHint.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

#include <string>
#include <vector>

namespace tracingtest {

using slate::GameObject;
using slate::Vec2;
using slate::Vec3;
using Stroke = std::vector<Vec2>;

using slate::testing::nullRender;

// A straight stroke from a to b with points `step` apart (the last one exactly at b).
inline Stroke line(Vec2 a, Vec2 b, float step = 0.2f) {
    Stroke s;
    float len = Vec2::distance(a, b);
    int n = std::max(1, static_cast<int>(std::ceil(len / step - 1e-4f)));
    for (int i = 0; i <= n; ++i)
        s.push_back(a + (b - a) * (static_cast<float>(i) / n));
    return s;
}

// The strokes of a shipped item ("capital", "B").
inline std::vector<Stroke> shippedStrokes(const std::string& group, const std::string& name) {
    std::ifstream in(std::string(SLATE_CONTENT_DIR) + "/tracing/strokes.json");
    auto j = nlohmann::json::parse(in);
    for (auto& it : j["items"][group])
        if (it["name"] == name) {
            std::vector<Stroke> out;
            for (auto& s : it["strokes"]) {
                Stroke st;
                for (auto& p : s)
                    st.push_back({p[0].get<float>(), p[1].get<float>()});
                out.push_back(st);
            }
            return out;
        }
    ADD_FAILURE() << group << " " << name << " is not shipped";
    return {};
}

inline const char* kWin = "audio/sfx/win.ogg";
inline const char* kPathComplete = "audio/sfx/path_complete.ogg";

struct Rig {
    slate::testing::SceneFixture f{nullRender()};
    slate::Scene* scene = nullptr;
    GameObject* item = nullptr;
    std::vector<GameObject*> paths;
    std::vector<GameObject*> guideSprites;
    PathGenerateHandler* handler = nullptr;
    GameObject* game = nullptr;
    TouchMovementHandler* touch = nullptr;
    PathTracingHandler* tracing = nullptr;
    HandGuideHandler* hand = nullptr;
    Game_Manager* manager = nullptr;
    GuideSpriteHandler* guides = nullptr;
    GameObject* handObject = nullptr;
    GameObject* masks = nullptr;

    // Builds the scene and runs the start-up frames unless told otherwise.
    explicit Rig(const std::vector<Stroke>& strokes, bool settle = true) {
        scene = &f.emptyScene("Tracing Test");
        scene->setTemplates(slate::json::parse(R"({
          "Pointer": {"name": "Pointer", "components": [
              {"type": "CircleCollider2D", "isTrigger": true, "radius": 0.55},
              {"type": "PointerAllignmentChecker", "myMask": "Mask Stamp"}]},
          "Mask Stamp": {"name": "Mask Stamp", "components": [{"type": "SpriteMask", "size": [1, 1]}]}
        })"));
        auto* cam = scene->createObject("Main Camera");
        cam->transform().setPosition({0, 0, -10});
        auto* camera = cam->addComponent<slate::render::Camera>();
        camera->orthographicSize = 3.5f;
        camera->minVisibleWidth = 6.3f;
        masks = scene->createObject("Masks");
        handObject = scene->createObject("Hand Guide");
        handObject->transform().setPosition({0, 0, -1});
        handObject->transform().setLocalScale({0.8f, 0.8f, 1});

        item = scene->createObject("Item");
        item->setActive(false);
        handler = item->addComponent<PathGenerateHandler>();
        auto* guideRoot = scene->createObject("Guides", item);
        guides = guideRoot->addComponent<GuideSpriteHandler>();
        for (size_t i = 0; i < strokes.size(); ++i) {
            auto* p = scene->createObject("Path " + std::to_string(i + 1), item);
            p->setTag("myPath");
            auto* drawer = p->addComponent<PathDrawer>();
            drawer->path.points = strokes[i];
            auto* edge = p->addComponent<slate::EdgeCollider2D>();
            edge->setPoints(strokes[i]);
            edge->edgeRadius = 0.35f;
            handler->myListOfPaths.emplace_back(p);
            paths.push_back(p);
            auto* g = scene->createObject("Guide " + std::to_string(i + 1), guideRoot);
            auto* sr = g->addComponent<slate::render::SpriteRenderer>();
            sr->setSprite("tracing/pictures/capital/A_guide_1.png");
            guideSprites.push_back(g);
        }

        game = scene->createObject("Tracing");
        manager = game->addComponent<Game_Manager>();
        manager->winSound = kWin;
        manager->pathCompleteSound = kPathComplete;
        tracing = game->addComponent<PathTracingHandler>();
        touch = game->addComponent<TouchMovementHandler>();
        touch->PointerPrefab = scene->findTemplate("Pointer");
        hand = game->addComponent<HandGuideHandler>();
        hand->handGuide = handObject;

        item->setActive(true); // the loader's activation: the handler becomes current
        if (settle) f.steps(3);
    }

    slate::Audio& audio() { return slate::Audio::of(f.engine()); }
    slate::log::Capture& logs() { return f.logs; }
    const Path& path(int i) { return paths[static_cast<size_t>(i)]->getComponent<PathDrawer>()->path; }
    Vec3 at(Vec2 p) const { return {p.x, p.y, 0}; }

    // Touch down at the start of the current stroke and walk its points, one per call, as the
    // frame tick would; the pointer object is created by the handler itself.
    void traceCurrent() {
        const Path& p = path(touch->currentNumPath);
        touch->CreatePointer(at(p[0]));
        for (int i = 0; i < p.NumPoints() && touch->PointerGO; ++i)
            touch->MovePointer(at(p[i]));
    }
    int activePaths() const {
        int n = 0;
        for (auto* p : paths)
            n += p->activeSelf() ? 1 : 0;
        return n;
    }
    slate::render::SpriteRenderer* guide(int i) {
        return guideSprites[static_cast<size_t>(i)]->getComponent<slate::render::SpriteRenderer>();
    }
    // Screen point (bottom-left origin, like Input) of a world point.
    Vec2 screenOf(Vec2 w) {
        Vec3 s = slate::render::Camera::main(f.engine())->worldToScreenPoint({w.x, w.y, 0});
        return {s.x, s.y};
    }
};

} // namespace tracingtest
