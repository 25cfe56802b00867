// A finger held on a stroke paints one stamp a frame; the masked guide must take each new stamp
// on top of what it already has. A frame that rebuilds the whole coverage costs ten times as
// much (3 ms where 0.2 ms is enough at 1080x2400), and nothing on screen would show it.
#include "support/scene_fixture.h"

#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/painter_sdl.h"
#include "tracing/TouchMovementHandler.h"
#include "tracing_menu/MenuNavigationState.h"

#include <gtest/gtest.h>

using namespace slate;

TEST(TracingMaskFrames, AHeldFingerAddsStampsWithoutRebuildingTheMask) {
    slate::testing::SceneFixture f;
    MenuNavigationState::PreviousMenu("capital");
    f.engine().prefs().setInt("SelectedLetterIndex", 1); // "B": a long stem first
    ASSERT_TRUE(f.load("Alphabet Tracing MainGame"));
    f.steps(30);
    auto* camera = render::Camera::main(f.engine());
    auto* masks = f.engine().activeScene()->find("Masks");
    auto* painter = dynamic_cast<render::SdlPainter*>(&f.renderer()->painter());
    ASSERT_TRUE(camera && masks && painter);

    auto* input = f.engine().get<Input>();
    input->mouseButtonDown(camera->worldToScreenPoint({-1.585f, 2.5f, 0}).xy());
    f.step();
    const Vec2 held = camera->worldToScreenPoint({-1.585f, 2.3f, 0}).xy();
    for (int i = 0; i < 40; ++i) { // the stamps start coming and the masked guide is set up
        input->mouseMove({held.x, held.y + ((i % 2) ? 3.f : -3.f)});
        f.step();
    }
    const int stamps = masks->transform().childCount();
    const int rebuilds = painter->maskRebuilds();
    ASSERT_GT(stamps, 0);
    for (int i = 0; i < 60; ++i) {
        input->mouseMove({held.x, held.y + ((i % 2) ? 3.f : -3.f)});
        f.step();
    }
    ASSERT_TRUE(TouchMovementHandler::Instance && TouchMovementHandler::Instance->PointerGO)
        << "the finger left the stroke";
    EXPECT_GT(masks->transform().childCount(), stamps) << "no new stamps: the test shows nothing";
    EXPECT_EQ(painter->maskRebuilds(), rebuilds);
}
