#include "standins/vst3host/X11Keys.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace lx62::vst3host {

namespace {

// The keys a host forwards as VST3 virtual keys, with their characters.
struct KeyRow
{
    KeySym sym;
    int16_t key;
    char16_t character;
};
constexpr KeyRow kKeyRows[] = {
    {XK_BackSpace, 1, 8},  {XK_Tab, 2, 9},       {XK_Return, 4, 13}, {XK_Escape, 6, 27},
    {XK_space, 7, 32},     {XK_End, 9, 0},       {XK_Home, 10, 0},   {XK_Left, 11, 0},
    {XK_Up, 12, 0},        {XK_Right, 13, 0},    {XK_Down, 14, 0},   {XK_Page_Up, 15, 0},
    {XK_Page_Down, 16, 0}, {XK_KP_Enter, 19, 3}, {XK_Insert, 21, 0}, {XK_Delete, 22, 127},
};

} // namespace

bool vst3KeyFromX(XEvent& keyEvent, char16_t& character, int16_t& virtualKey)
{
    XKeyEvent& event = keyEvent.xkey;
    const KeySym sym = XLookupKeysym(&event, 0);
    for (const KeyRow& row : kKeyRows) {
        if (row.sym == sym) {
            virtualKey = row.key;
            character = row.character;
            return true;
        }
    }
    char text[8] = {};
    KeySym shifted = 0;
    const int n = XLookupString(&event, text, sizeof text, &shifted, nullptr);
    const auto c = static_cast<unsigned char>(text[0]);
    if (n == 1 && c >= 0x20 && c < 0x7F) {
        virtualKey = 0;
        character = static_cast<char16_t>(c);
        return true;
    }
    return false;
}

int16_t vst3ModifiersFromX(unsigned int state)
{
    return static_cast<int16_t>(((state & ShiftMask) ? 1 : 0) | ((state & Mod1Mask) ? 2 : 0) |
                                ((state & ControlMask) ? 8 : 0));
}

unsigned long keySymFromVst3(char16_t character, int16_t virtualKey)
{
    for (const KeyRow& row : kKeyRows) {
        if (virtualKey != 0 ? row.key == virtualKey : (row.character == character && character != 0)) {
            return row.sym;
        }
    }
    return virtualKey == 0 && character >= 0x20 && character < 0x7F ? static_cast<KeySym>(character) : 0;
}

} // namespace lx62::vst3host
