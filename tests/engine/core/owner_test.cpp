// Every piece of deferred work (listeners, tweens, answers from the network and the storage
// worker, the adult gate's action) decides whether it may still run with this one rule.
#include "engine/core/event.h"
#include "engine/core/owner.h"

#include <gtest/gtest.h>

#include <memory>

using slate::OwnerGuard;

// Tells having no owner from having lost one. A default guard and one made from an empty token may
// always run, while one whose owner has died may not, though in both cases the weak pointer locks
// to null.
TEST(OwnerGuard, NoOwnerRunsAndAnOwnerGoneBeforeOrAfterDoesNot) {
    auto live = std::make_shared<int>(0);
    OwnerGuard none;
    OwnerGuard emptyToken{std::weak_ptr<void>{}};
    OwnerGuard living{live};
    // The only shared pointer dies with this statement, so the guard begins with an expired owner.
    OwnerGuard goneBefore{std::weak_ptr<void>(std::make_shared<int>(0))};
    auto dying = std::make_shared<int>(0);
    OwnerGuard goneAfter{dying};
    // Checked before the reset to show that the guard follows its owner and keeps no copy of the
    // answer.
    EXPECT_TRUE(goneAfter.alive());
    dying.reset();

    EXPECT_TRUE(none.alive());
    EXPECT_TRUE(emptyToken.alive());
    EXPECT_FALSE(emptyToken.owned());
    EXPECT_TRUE(living.alive());
    EXPECT_FALSE(goneBefore.alive());
    EXPECT_TRUE(goneBefore.owned());
    EXPECT_FALSE(goneAfter.alive());
}

TEST(OwnerGuard, KnowsItsOwnerAfterTheOwnerIsGone) {
    auto a = std::make_shared<int>(0);
    auto b = std::make_shared<int>(0);
    std::weak_ptr<void> tokenA = a;
    OwnerGuard guard{tokenA};
    EXPECT_TRUE(guard.ownedBy(a));
    EXPECT_FALSE(guard.ownedBy(b));
    a.reset();
    // Compared by the identity the token keeps, not by locking it, so listeners can still be
    // matched after the owner's death.
    EXPECT_TRUE(guard.ownedBy(tokenA));
    EXPECT_FALSE(OwnerGuard().ownedBy(std::weak_ptr<void>{})); // no owner is nobody's
}

TEST(OwnerGuard, AListenerOfAGoneOwnerIsNeverCalledAndDropped) {
    slate::Event<int> ev;
    int unowned = 0, owned = 0, goneFirst = 0;
    auto owner = std::make_shared<int>(0);
    ev.addListener([&](int v) { unowned += v; });
    ev.addListener([&](int v) { owned += v; }, owner);
    ev.addListener([&](int v) { goneFirst += v; }, std::weak_ptr<void>(std::make_shared<int>(0)));
    // Two of three: the listener whose owner was already gone is not counted.
    EXPECT_EQ(ev.listenerCount(), 2);
    ev.invoke(1);
    owner.reset();
    ev.invoke(1);
    // The owner died between the two calls, so only the unowned listener heard both.
    EXPECT_EQ(unowned, 2);
    EXPECT_EQ(owned, 1);
    EXPECT_EQ(goneFirst, 0);
    EXPECT_EQ(ev.listenerCount(), 1);
}
