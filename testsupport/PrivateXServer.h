// Tests that need an X server run on a private Xvfb that their ctest entry starts
// (lx62_add_x11_test); every other test runs without DISPLAY (cmake/run-test.sh).
#pragma once

#include <cstdlib>

// The first statement of a test that needs the X server: without one (the program run by hand, not
// through ctest's private Xvfb) the test is skipped, and ctest shows the run as skipped (its skip
// expression is this text).
#define LX62_SKIP_WITHOUT_X_SERVER()                                                                    \
    do {                                                                                               \
        if (!std::getenv("DISPLAY")) {                                                                 \
            GTEST_SKIP() << "no X server: this test runs on a private Xvfb (ctest)";                  \
        }                                                                                              \
    } while (false)
