// A desktop reset for each test, a scripted clock, and windows that record their messages.
#pragma once

#include "platform/window/Desktop.h"

#include <gtest/gtest.h>

#include <vector>

namespace lx62::window::test {

struct Logged
{
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

inline std::vector<Logged>& messageLog()
{
    static std::vector<Logged> log;
    return log;
}

inline LRESULT recordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    messageLog().push_back({window, message, wParam, lParam});
    return DefWindowProcW(window, message, wParam, lParam);
}

class DesktopFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Desktop::instance().reset();
        Desktop::instance().useClock(&clock_);
        messageLog().clear();
        WNDCLASSW probe{};
        probe.style = CS_DBLCLKS;
        probe.lpfnWndProc = recordingProcedure;
        probe.lpszClassName = u"Probe";
        ASSERT_NE(RegisterClassW(&probe), 0);
    }
    void TearDown() override { Desktop::instance().reset(); }

    HWND topLevel(int x, int y, int width, int height)
    {
        return CreateWindowExW(0, u"Probe", u"top", WS_POPUP | WS_VISIBLE, x, y, width, height, nullptr,
                               nullptr, nullptr, nullptr);
    }
    HWND child(HWND parent, int x, int y, int width, int height)
    {
        return CreateWindowExW(0, u"Probe", u"child", WS_CHILD | WS_VISIBLE, x, y, width, height, parent,
                               nullptr, nullptr, nullptr);
    }
    // The recorded messages of one kind (any window when `window` is null), oldest first.
    static std::vector<Logged> received(UINT message, HWND window = nullptr)
    {
        std::vector<Logged> found;
        for (const Logged& l : messageLog()) {
            if (l.message == message && (!window || l.window == window)) {
                found.push_back(l);
            }
        }
        return found;
    }

    Desktop& desktop() { return Desktop::instance(); }
    ScriptedClock clock_{1000};
};

} // namespace lx62::window::test
