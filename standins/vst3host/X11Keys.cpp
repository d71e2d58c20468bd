#include "standins/vst3host/X11Keys.h"

#include <X11/X.h>
#include <X11/keysym.h>

namespace lx62::vst3host {

bool vst3KeyFromX(unsigned long keySym, char16_t& character, int16_t& virtualKey)
{
    struct Row
    {
        unsigned long sym;
        int16_t key;
        char16_t character;
    };
    static constexpr Row rows[] = {
        {XK_BackSpace, 1, 8},  {XK_Tab, 2, 9},       {XK_Return, 4, 13}, {XK_Escape, 6, 27},
        {XK_space, 7, 32},     {XK_End, 9, 0},       {XK_Home, 10, 0},   {XK_Left, 11, 0},
        {XK_Up, 12, 0},        {XK_Right, 13, 0},    {XK_Down, 14, 0},   {XK_Page_Up, 15, 0},
        {XK_Page_Down, 16, 0}, {XK_KP_Enter, 19, 3}, {XK_Insert, 21, 0}, {XK_Delete, 22, 127},
    };
    for (const Row& row : rows) {
        if (row.sym == keySym) {
            virtualKey = row.key;
            character = row.character;
            return true;
        }
    }
    if (keySym >= 0x20 && keySym < 0x7F) {
        virtualKey = 0;
        character = static_cast<char16_t>(keySym);
        return true;
    }
    return false;
}

int16_t vst3ModifiersFromX(unsigned int state)
{
    return static_cast<int16_t>(((state & ShiftMask) ? 1 : 0) | ((state & Mod1Mask) ? 2 : 0) |
                                ((state & ControlMask) ? 8 : 0));
}

} // namespace lx62::vst3host
