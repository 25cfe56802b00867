// The menu state is one value per process that starts at "choice"; this program's only test
// reads it first, so it sees the process's initial value.
#include "tracing_menu/MenuNavigationState.h"

#include <gtest/gtest.h>

TEST(MenuNavigationState, StartsAtChoiceAndKeepsWhatWasWritten) {
    EXPECT_EQ(MenuNavigationState::PreviousMenu(), "choice");
    MenuNavigationState::PreviousMenu("numbers");
    EXPECT_EQ(MenuNavigationState::PreviousMenu(), "numbers");
    MenuNavigationState::PreviousMenu("");
    EXPECT_EQ(MenuNavigationState::PreviousMenu(), "");
}
