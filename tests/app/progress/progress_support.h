/*
 * Drives the app frame by frame from a test and reaches its learning record and widgets, the
 * latter by scene path. The record answers through callbacks that run during later frames, so a
 * test calls settle() after whatever starts such work and only then looks at the result;
 * addChild() does this by itself.
 */
#pragma once
// A device with children on it: the real app headless, the learning record's worker waited for.
#include "engine/record/learning_record.h"
#include "engine/storage/storage_service.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"
#include "support/scene_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace progress_test {

using slate::testing::SceneFixture;

inline slate::record::LearningRecord& record(SceneFixture& f) {
    return *f.engine().get<slate::record::LearningRecord>();
}

// Frames until the worker has answered everything asked so far (and the answers ran).
inline bool settle(SceneFixture& f) {
    auto& w = f.engine().get<slate::storage::StorageService>()->worker();
    for (int i = 0; i < 3000; ++i) {
        f.step();
        // All of these have to be idle in the same round, since an answer that ran in this step
        // may have queued new work or a scene load.
        if (w.pending() == 0 && f.engine().tasks().empty() && record(f).queued() == 0 &&
            !f.engine().hasPendingLoad()) {
            f.step();
            return true;
        }
        // With 3000 rounds of at least 1 ms, a record that never comes to rest gives false after
        // some three seconds instead of hanging the test.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

inline slate::record::Child addChild(SceneFixture& f, const std::string& name, int picture,
                                     const std::string& grade) {
    slate::record::Child added;
    // The answer fills the local through a reference, which is why the function settles before
    // returning it.
    record(f).addChild(name, picture, grade, [&](const slate::record::Child& c) { added = c; });
    EXPECT_TRUE(settle(f));
    return added;
}

template <class C> C* part(SceneFixture& f, const std::string& path) {
    auto* o = f.scene().find(path);
    return o ? o->getComponent<C>() : nullptr;
}

inline void click(SceneFixture& f, const std::string& path) {
    auto* b = part<slate::ui::Button>(f, path);
    // ASSERT_NE leaves this helper only: the calling test goes on after a missing button.
    ASSERT_NE(b, nullptr) << path;
    b->click();
}

inline std::string labelText(SceneFixture& f, const std::string& path) {
    auto* l = part<slate::ui::Label>(f, path);
    return l ? l->shownText() : "<no label at " + path + ">";
}

} // namespace progress_test
