// Two engines in one process, as a tool or a test may hold them: each finds only its own
// cameras, canvases, masks, model renderers and focused field, and either may end first while
// the other goes on drawing (run under the sanitizer preset, a list left behind shows up).
#include "ui_rig.h"

#include "engine/render/camera.h"
#include "engine/render/model_renderer.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_mask.h"

#include <gtest/gtest.h>

#include <memory>

using namespace uitest;
using slate::render::Camera;
using slate::render::ModelRenderer;
using slate::render::SpriteMask;

namespace {

struct World {
    Rig rig;
    Camera* camera = nullptr;
    InputField* field = nullptr;
    GameObject* bare = nullptr; // under the canvas without a rectangle

    World() {
        rig.engine.add<slate::render::Renderer>(slate::render::createNullRenderer(1080, 1920));
        GameObject* cam = rig.scene->createObject("Main Camera");
        cam->transform().setLocalPosition({0, 0, -10});
        camera = cam->addComponent<Camera>();
        rig.scene->createObject("Stamp")->addComponent<SpriteMask>();
        rig.scene->createObject("Model")->addComponent<ModelRenderer>();
        RectTransform* rt =
            rig.rect("Name", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 100});
        field = rt->gameObject().addComponent<InputField>();
        bare = rig.scene->createObject("Bare", &rig.canvas->gameObject());
        bare->addComponent<Image>();
        rig.step();
    }
    Engine& engine() { return rig.engine; }
};

void expectOnlyItsOwn(World& w) {
    EXPECT_EQ(Camera::main(w.engine()), w.camera);
    EXPECT_EQ(Canvas::all(w.engine()), std::vector<Canvas*>{w.rig.canvas});
    EXPECT_EQ(SpriteMask::activeCount(w.engine()), 1);
    EXPECT_EQ(w.engine().live<ModelRenderer>().size(), 1u);
    EXPECT_EQ(w.engine().live<Camera>().size(), 1u);
}

class TwoEngines : public ::testing::TestWithParam<bool> {};

TEST_P(TwoEngines, EachFindsOnlyItsOwnAndEitherMayEndFirst) {
    auto a = std::make_unique<World>();
    auto b = std::make_unique<World>();
    expectOnlyItsOwn(*a);
    expectOnlyItsOwn(*b);

    a->field->activate();
    EXPECT_EQ(EventSystem::focusedInputField(a->engine()), a->field);
    EXPECT_EQ(EventSystem::focusedInputField(b->engine()), nullptr)
        << "a field of one engine took the other's keyboard";
    b->field->activate();
    EXPECT_TRUE(a->field->isFocused()) << "focusing a field in one engine ended the edit in the other";

    const bool firstEndsFirst = GetParam();
    std::unique_ptr<World>& gone = firstEndsFirst ? a : b;
    std::unique_ptr<World>& left = firstEndsFirst ? b : a;
    gone.reset();
    left->rig.step(3); // draws, lays out and hit-tests over its own lists only
    expectOnlyItsOwn(*left);
    EXPECT_EQ(EventSystem::focusedInputField(left->engine()), left->field);

    left->rig.scene->destroy(&left->field->gameObject());
    left->rig.scene->destroy(&left->camera->gameObject());
    left->rig.step();
    EXPECT_EQ(EventSystem::focusedInputField(left->engine()), nullptr);
    EXPECT_EQ(Camera::main(left->engine()), nullptr);
    EXPECT_TRUE(left->engine().live<Camera>().empty());
    left.reset();
}

INSTANTIATE_TEST_SUITE_P(Order, TwoEngines, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return i.param ? std::string("FirstEndsFirst") : std::string("SecondEndsFirst");
                         });

} // namespace
