// The program's modules: a missing one, or one without the asked entry point, is a reason the
// caller can show, given every time it is asked for, never a crash or a failed start.
#include "engine/core/module.h"

#include <gtest/gtest.h>

#include <cmath>
#include <dlfcn.h>

using namespace slate;

TEST(Modules, AMissingModuleIsAReasonEveryTimeItIsAskedFor) {
    for (int ask = 0; ask < 2; ++ask) {
        std::string error;
        EXPECT_EQ(modules::entry("libslate_none.so", "/nonexistent/libslate_none.so", "entry", error),
                  nullptr);
        EXPECT_NE(error.find("libslate_none.so"), std::string::npos) << error;
    }
    // No build path: the one place left is next to the program.
    std::string error;
    EXPECT_EQ(modules::entry("libslate_nowhere.so", "", "entry", error), nullptr);
    EXPECT_NE(error.find("libslate_nowhere.so"), std::string::npos) << error;
}

TEST(Modules, AnEntryPointIsFoundOnceAndAMissingOneIsNamed) {
    // The maths library stands in for a module: any shared library opens the same way.
    Dl_info info{};
    double (*cosine)(double) = &::cos;
    ASSERT_NE(::dladdr(reinterpret_cast<void*>(cosine), &info), 0);
    ASSERT_NE(info.dli_fname, nullptr);
    std::string error;
    void* found = modules::entry("libslate_maths_stand_in.so", info.dli_fname, "cos", error);
    ASSERT_NE(found, nullptr) << error;
    EXPECT_EQ(modules::entry("libslate_maths_stand_in.so", info.dli_fname, "cos", error), found);
    EXPECT_EQ(reinterpret_cast<double (*)(double)>(found)(0.0), 1.0);
    error.clear();
    EXPECT_EQ(modules::entry("libslate_maths_stand_in.so", info.dli_fname, "slate_no_such_entry", error),
              nullptr);
    EXPECT_NE(error.find("slate_no_such_entry"), std::string::npos) << error;
}
