#include "framework/gui/windows/ZWinTextEditImp.h"

#include "framework/gui/controls/ZMatrixMenu.h"
#include "framework/gui/gdiplus/ZWinGDIPlusOffscreenCanvasImp.h"
#include "framework/gui/panes/ZEvent.h"
#include "platform/text/Text.h"
#include "platform/window/EditColours.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace {

int clampCoordinate(int value)
{
    return std::clamp(value, -65536, 65535);
}

// The virtual key of a framework key code; 0 for a key that only carries its character.
WPARAM virtualKeyOf(int keyCode)
{
    switch (keyCode) {
    case 1:
        return VK_BACK;
    case 2:
        return VK_CLEAR;
    case 3:
        return VK_DELETE;
    case 4:
        return VK_END;
    case 5: // enter on the numeric pad
    case 12:
        return VK_RETURN;
    case 6:
        return VK_ESCAPE;
    case 8:
        return VK_HOME;
    case 9:
        return VK_INSERT;
    case 10:
        return VK_NEXT;
    case 11:
        return VK_PRIOR;
    case 13:
        return VK_SPACE;
    case 14:
        return VK_TAB;
    case 15:
        return VK_LEFT;
    case 16:
        return VK_UP;
    case 17:
        return VK_RIGHT;
    case 18:
        return VK_DOWN;
    default:
        return 0;
    }
}

// Below this a value is no longer read: the field scrolls instead.
constexpr int kSmallestEm = 7;
// A font's line (ascent and descent) in em heights, as the system's fields lay out a cell height.
constexpr double kLineInEms = 1.15;

// The field's font height: its cell as high as the field, or, when the text and one character
// more would not fit the field's width at that size, the largest character (em) height at which
// they do (a negative height), so that the whole value shows while it is typed over.
int32_t fieldFontHeight(const char* text, int width, int height)
{
    const int full = static_cast<int>(height / kLineInEms + 0.5);
    ZWinGDIPlusOffscreenCanvasImp measure(ZRect{0, 0, 1, 1});
    const std::string sample = std::string(text) + "0";
    const auto fits = [&](int em) {
        measure.setFont("Arial", em, 0);
        return measure.getTextWidth(sample.c_str()) < width;
    };
    if (fits(full)) {
        return height;
    }
    int em = full - 1;
    while (em > kSmallestEm && !fits(em)) {
        --em;
    }
    return -em;
}

// The selection band: the text colour laid over the face at this strength, with the text kept
// in its own colour so that it reads on the band.
constexpr int kSelectionTintPercent = 40;

EDITCOLOURS editColoursOf(const ZTextEditColours& colours)
{
    const auto mix = [](uint8_t over, uint8_t under) {
        return static_cast<BYTE>((over * kSelectionTintPercent + under * (100 - kSelectionTintPercent) + 50) /
                                 100);
    };
    const ZColor& t = colours.text;
    const ZColor& f = colours.face;
    return EDITCOLOURS{RGB(f.red, f.green, f.blue), RGB(t.red, t.green, t.blue),
                       RGB(mix(t.red, f.red), mix(t.green, f.green), mix(t.blue, f.blue)),
                       RGB(t.red, t.green, t.blue)};
}

// What a key's character message carries: text, and BackSpace (the field deletes on it).
bool typesCharacter(unsigned char c)
{
    return c == VK_BACK || (c >= 0x20 && c != 0x7F);
}

} // namespace

ZWinTextEditImp::ZWinTextEditImp(HWND frame) : frame_(frame) {}

ZWinTextEditImp::~ZWinTextEditImp()
{
    if (IsWindow(field_)) {
        DestroyWindow(field_);
    }
    if (font_) {
        DeleteObject(font_);
    }
}

void ZWinTextEditImp::getRect(ZRect& out)
{
    out = ZRect{};
    RECT field{}, frame{};
    if (!isOpen() || !GetWindowRect(field_, &field) || !GetWindowRect(frame_, &frame)) {
        return;
    }
    out = ZRect{clampCoordinate(field.left - frame.left), clampCoordinate(field.top - frame.top),
                clampCoordinate(field.right - frame.left), clampCoordinate(field.bottom - frame.top)};
}

void ZWinTextEditImp::setText(const char* text)
{
    const std::string cut = cutUtf8(text ? text : "", kLimit);
    std::memcpy(text_, cut.data(), cut.size());
    text_[cut.size()] = '\0';
}

void ZWinTextEditImp::getText(char* buffer, int32_t length)
{
    if (!buffer || length < 0) {
        return;
    }
    const size_t n = std::min(std::strlen(text_), static_cast<size_t>(length));
    std::memcpy(buffer, text_, n);
    buffer[n] = '\0';
    buffer[length] = '\0';
}

bool ZWinTextEditImp::isOpen()
{
    return field_ && IsWindow(field_);
}

bool ZWinTextEditImp::onKeyDown(ZEvent&, char character, int modifiers, int keyCode, uint32_t)
{
    return typeKey(character, modifiers, keyCode, false);
}

bool ZWinTextEditImp::onKeyRepeat(ZEvent&, char character, int modifiers, int keyCode, uint32_t)
{
    return typeKey(character, modifiers, keyCode, true);
}

bool ZWinTextEditImp::onKeyUp(ZEvent&, char, int, int keyCode, uint32_t)
{
    if (!isOpen()) {
        return false;
    }
    if (const WPARAM key = virtualKeyOf(keyCode)) {
        SendMessageW(field_, WM_KEYUP, key, static_cast<LPARAM>(1 | (1u << 30) | (1u << 31)));
    }
    return true;
}

bool ZWinTextEditImp::typeKey(char character, int modifiers, int keyCode, bool repeat)
{
    if (!isOpen()) {
        return false;
    }
    HWND field = field_;
    // Control with a letter is a command, never text: Ctrl+A selects all.
    constexpr int kControl = 2;
    if ((modifiers & kControl) && std::isalpha(static_cast<unsigned char>(character))) {
        if (character == 'a' || character == 'A') {
            SendMessageW(field, EM_SETSEL, 0, -1);
        }
        return true;
    }
    if (const WPARAM key = virtualKeyOf(keyCode)) {
        SendMessageW(field, WM_KEYDOWN, key, repeat ? (1 | (1 << 30)) : 1);
    }
    // Return and Escape close the field: their characters go nowhere.
    const auto c = static_cast<unsigned char>(character);
    if (IsWindow(field) && typesCharacter(c)) {
        SendMessageW(field, WM_CHAR, static_cast<WPARAM>(c), 1);
    }
    return true;
}

bool ZWinTextEditImp::open(ZEvent& event, const ZPoint&, int, int, uint32_t)
{
    if (isOpen()) {
        return false;
    }
    field_ = nullptr;
    ZRect r;
    if (getOwner()) {
        getOwner()->getHitRect(r);
    }
    event.rectToGlobal(r);
    if (r.right - r.left < kMinWidth) {
        const int middle = (r.left + r.right) / 2;
        r.left = middle - kMinWidth / 2;
        r.right = middle + kMinWidth / 2;
    }
    if (r.bottom - r.top < kMinHeight) {
        const int middle = (r.top + r.bottom) / 2;
        r.top = middle - kMinHeight / 2;
        r.bottom = middle + kMinHeight / 2;
    }
    const std::u16string text = lx62::text::utf8ToUtf16(text_);
    field_ = CreateWindowExW(0, u"EDIT", text.c_str(), WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, r.left, r.top,
                             r.right - r.left, r.bottom - r.top, frame_, nullptr, nullptr, nullptr);
    if (!field_) {
        return false;
    }
    // The field's own font, as high as the field and narrow enough for the value.
    LOGFONTW description{};
    if (auto current = reinterpret_cast<HFONT>(SendMessageW(field_, WM_GETFONT, 0, 0))) {
        GetObjectW(current, sizeof description, &description);
    }
    description.lfHeight = fieldFontHeight(text_, r.right - r.left - 2 * kTextMargin, r.bottom - r.top);
    if (font_) {
        DeleteObject(font_);
    }
    font_ = CreateFontIndirectW(&description);
    SendMessageW(field_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), 1);
    if (const auto& colours = getColours()) {
        const EDITCOLOURS shown = editColoursOf(*colours);
        SetEditColours(field_, &shown);
    }
    SetWindowLongPtrW(field_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SendMessageW(field_, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(kTextMargin, kTextMargin));
    SendMessageW(field_, EM_SETSEL, 0, -1);
    SendMessageW(field_, EM_LIMITTEXT, kLimit, 0);
    SetFocus(field_);
    return true;
}

bool ZWinTextEditImp::close(bool commit)
{
    if (!isOpen()) {
        field_ = nullptr;
        return false;
    }
    if (commit) {
        // Room for all the characters the limit lets the user type, and the terminator.
        char16_t typed[kLimit + 1] = {};
        const int n = GetWindowTextW(field_, typed, kLimit + 1);
        setText(
            lx62::text::utf16ToUtf8(std::u16string_view(typed, static_cast<size_t>(std::max(0, n)))).c_str());
    }
    HWND field = field_;
    field_ = nullptr;
    DestroyWindow(field);
    if (font_) {
        DeleteObject(font_);
        font_ = nullptr;
    }
    return false;
}

// --- ZWinTextEditImpWithHandleEvent ---

ZWinTextEditImpWithHandleEvent::~ZWinTextEditImpWithHandleEvent()
{
    unsubclass();
}

void ZWinTextEditImpWithHandleEvent::unsubclass()
{
    if (previous_ && IsWindow(getFieldWindow())) {
        SetWindowLongPtrW(getFieldWindow(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
    }
    previous_ = nullptr;
}

bool ZWinTextEditImpWithHandleEvent::open(ZEvent& event, const ZPoint& point, int buttons, int modifiers,
                                          uint32_t time)
{
    const bool made = ZWinTextEditImp::open(event, point, buttons, modifiers, time);
    if (isOpen() && !previous_) {
        previous_ = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(getFieldWindow(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&procedure)));
    }
    return made;
}

bool ZWinTextEditImpWithHandleEvent::close(bool commit)
{
    // The field's own procedure sees its last messages (the focus going with the window).
    unsubclass();
    return ZWinTextEditImp::close(commit);
}

LRESULT ZWinTextEditImpWithHandleEvent::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<ZWinTextEditImpWithHandleEvent*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return self->handleEvent(window, message, wParam, lParam);
}

LRESULT ZWinTextEditImpWithHandleEvent::handleEvent(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const WNDPROC previous = previous_;
    auto closeField = [this](bool commit) {
        if (getOwner()) {
            getOwner()->closePopup(commit);
        } else {
            close(commit);
        }
    };
    switch (message) {
    case WM_GETDLGCODE:
        // Return, Escape and Tab stay with the field instead of the host's dialog handling.
        return DLGC_WANTALLKEYS;
    case WM_KILLFOCUS:
        closeField(false);
        break;
    case WM_KEYDOWN:
        if (wParam == VK_CANCEL || wParam == VK_RETURN) {
            closeField(true);
        } else if (wParam == VK_ESCAPE) {
            closeField(false);
        }
        break;
    default:
        break;
    }
    if (!IsWindow(window)) {
        return 0; // closed: the field is gone
    }
    return CallWindowProcW(previous ? previous : previous_, window, message, wParam, lParam);
}
