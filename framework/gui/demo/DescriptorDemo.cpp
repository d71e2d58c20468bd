#include "framework/gui/demo/DescriptorDemo.h"

#include "framework/core/parameters/ZParameterInfo.h"
#include "framework/gui/canvas/ZBitmap.h"
#include "framework/gui/controls/ZControl.h"
#include "framework/gui/controls/ZMatrixMenu.h"
#include "framework/gui/gdiplus/ZOnscreenCanvas.h"
#include "framework/gui/gdiplus/ZWinGDIPlusBitmapImp.h"
#include "framework/gui/gdiplus/ZWinGDIPlusOnscreenCanvasImp.h"
#include "framework/gui/panes/ZEvent.h"
#include "framework/gui/windows/ZWinMatrixMenuImp.h"
#include "framework/gui/windows/ZWinTextEditImp.h"

#include <algorithm>
#include <cstdio>

namespace lx62::gui::demo {

namespace {

constexpr const char16_t* kClassName = u"Lx62DescriptorDemo";
const char* const kModes[] = {"Clean", "Warm", "Hot", nullptr};
const char* const kLists[] = {"Hall", "Room", "Plate", "Spring", nullptr};

void percent(float plain, char* text)
{
    std::snprintf(text, 256, "%.0f %%", static_cast<double>(plain));
}

void decibels(float plain, char* text)
{
    std::snprintf(text, 256, "%+.1f dB", static_cast<double>(plain));
}

float linearPlain(float normalized, float minimum, float maximum)
{
    return minimum + normalized * (maximum - minimum);
}

float linearNormalized(float plain, float minimum, float maximum)
{
    return maximum > minimum ? (plain - minimum) / (maximum - minimum) : 0.0f;
}

const ZValueConverter kPercent{percent, linearPlain, linearNormalized};
const ZValueConverter kDecibels{decibels, linearPlain, linearNormalized};

// Steps: 1 / (positions - 1) would round badly; positions = int(1 / step + 0.5).
constexpr float kThree = 1.0f / 3.0f;
constexpr float kFour = 0.25f;

const ZParameterInfo kInfos[kDescTagCount] = {
    {kParameterContinuous, 0.0f, 100.0f, 0.0f, "Dial", "%", &kPercent, nullptr, 0, 0},
    {kParameterList, 0.0f, 3.0f, kFour, "Rotary", "", nullptr, kLists, 0, 0},
    {kParameterSwitch, 0.0f, 1.0f, 0.5f, "Tap", "", nullptr, nullptr, 0, 0},
    {kParameterSwitch, 0.0f, 1.0f, 0.5f, "On", "", nullptr, nullptr, 0, 0},
    {kParameterList, 0.0f, 2.0f, kThree, "Radio", "", nullptr, kModes, 0, 0},
    {kParameterContinuous, -24.0f, 24.0f, 0.0f, "Fader", "dB", &kDecibels, nullptr, 0, 0},
    {kParameterContinuous, 0.0f, 100.0f, 0.0f, "Slider", "%", &kPercent, nullptr, 0, 0},
    {kParameterList, 0.0f, 2.0f, kThree, "Slide", "", nullptr, kModes, 0, 0},
    {kParameterList, 0.0f, 2.0f, kThree, "Toggle", "", nullptr, kModes, 0, 0},
    {kParameterList, 0.0f, 2.0f, kThree, "Menu", "", nullptr, kModes, 0, 0},
    {kParameterList, 0.0f, 3.0f, kFour, "List", "", nullptr, kLists, 0, 0},
    {kParameterContinuous, -24.0f, 24.0f, 0.0f, "Ascii", "dB", &kDecibels, nullptr, 0, 0},
    {kParameterContinuous, 0.0f, 100.0f, 0.0f, "Value", "%", &kPercent, nullptr, 0, 0},
    {kParameterSwitch, 0.0f, 1.0f, 0.5f, "Click", "", nullptr, nullptr, 0, 0},
};

// Plain values of the program.
const float kInitial[kDescTagCount] = {35.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f,  70.0f,
                                       1.0f,  0.0f, 1.0f, 0.0f, 6.0f, 40.0f, 0.0f};

std::vector<ControlDescriptor> buildTable()
{
    std::vector<ControlDescriptor> t;
    t.push_back(
        describeControl(ControlDescriptor::kBackground, ZPane::kNoTag, 0, 0, 480, 300, "desc_back.png"));
    // The badge with a click zone over it.
    t.push_back(
        describeControl(ControlDescriptor::kPicture, ZPane::kNoTag, 400, 14, 64, 22, "demo_badge.png"));
    t.push_back(describeControl(ControlDescriptor::kClickButton, kDescClick, 400, 14, 64, 22));
    ControlDescriptor dial =
        describeControl(ControlDescriptor::kAnimDial, kDescDial, 20, 72, 48, 48, "demo_knob.png", 61);
    dial.angleStart = -135;
    dial.angleEnd = 135;
    dial.centerX = 24;
    dial.centerY = 24;
    t.push_back(dial);
    ControlDescriptor rotary = describeControl(ControlDescriptor::kAnimRotarySwitch, kDescRotary, 90, 80, 32,
                                               32, "desc_rotary.png", 5);
    rotary.angleStart = -120;
    rotary.angleEnd = 120;
    rotary.centerX = 16;
    rotary.centerY = 16;
    t.push_back(rotary);
    t.push_back(
        describeControl(ControlDescriptor::kAnimClickButton, kDescTap, 140, 86, 44, 20, "desc_tap.png", 2));
    t.push_back(describeControl(ControlDescriptor::kAnimOnOffButton, kDescOnOff, 196, 86, 44, 20,
                                "demo_switch.png", 2));
    t.push_back(
        describeControl(ControlDescriptor::kAnimPicture, kDescOnOff, 250, 88, 16, 16, "desc_led.png", 2));
    for (int32_t i = 0; i < 3; ++i) {
        ControlDescriptor radio = describeControl(ControlDescriptor::kMultiButton, kDescRadio, 282 + i * 32,
                                                  86, 28, 20, "desc_radio.png", 2);
        radio.multiButtonIndex = i;
        t.push_back(radio);
    }
    ControlDescriptor slider =
        describeControl(ControlDescriptor::kAnimSlider, kDescSlider, 410, 72, 10, 120, "demo_meter.png", 25);
    slider.sliderOrientation = 3; // vertical, the top end high
    t.push_back(slider);
    ControlDescriptor meter =
        describeControl(ControlDescriptor::kAnimPicture, 0, 444, 72, 10, 120, "demo_meter.png", 25);
    meter.kind = ControlDescriptor::kMeter;
    t.push_back(meter);
    ControlDescriptor fader =
        describeControl(ControlDescriptor::kKnobSlider, kDescFader, 20, 140, 24, 110, "desc_cap.png");
    fader.knobWidth = 24;
    fader.knobHeight = 12;
    fader.sliderOrientation = 3;
    fader.backColor = ZColor{10, 12, 16};
    fader.backColorEnabled = 1;
    t.push_back(fader);
    ControlDescriptor slide = describeControl(ControlDescriptor::kAnimSlideSwitch, kDescSlide, 70, 162, 60,
                                              20, "desc_slide.png", 3);
    t.push_back(slide);
    ControlDescriptor toggle = describeControl(ControlDescriptor::kAnimToggleSwitch, kDescToggle, 140, 162,
                                               60, 20, "desc_slide.png", 3);
    toggle.switchFirst = 20;
    toggle.switchSecond = 40;
    t.push_back(toggle);
    t.push_back(
        describeControl(ControlDescriptor::kAnimMatrixMenu, kDescMenu, 210, 162, 60, 20, "desc_menu.png", 3));
    ControlDescriptor list = describeControl(ControlDescriptor::kDrawMatrixMenu, kDescList, 280, 163, 80, 18);
    list.textColor = ZColor{240, 200, 120};
    list.textColorEnabled = 1;
    list.backColor = ZColor{10, 12, 16};
    list.backColorEnabled = 1;
    list.fontSize = 12;
    list.textAlignment = 1;
    t.push_back(list);
    ControlDescriptor ascii =
        describeControl(ControlDescriptor::kAsciiFontTextEdit, kDescAscii, 70, 218, 60, 16, "desc_ascii.png");
    ascii.glyphWidth = 7;
    ascii.fontSize = 12;
    ascii.textAlignment = 1;
    ascii.editMode = 3;
    ascii.backColor = ZColor{11, 13, 16};
    ascii.backColorEnabled = 1;
    t.push_back(ascii);
    ControlDescriptor value = describeControl(ControlDescriptor::kDrawTextEdit, kDescValue, 140, 218, 70, 16);
    value.textColor = ZColor{127, 208, 255};
    value.textColorEnabled = 1;
    value.backColor = ZColor{11, 13, 16};
    value.backColorEnabled = 1;
    value.fontSize = 12;
    value.textAlignment = 2;
    value.editMode = 3;
    value.textX = 2;
    value.textWidth = 64;
    value.textHeight = 16;
    t.push_back(value);
    t.push_back(
        describeControl(ControlDescriptor::kPicture2, ZPane::kNoTag, 240, 216, 16, 16, "desc_led.png"));
    // While the mouse rests on the dial or the rotary switch, their values show at the bottom.
    for (int32_t tag : {kDescDial, kDescRotary}) {
        ControlDescriptor text = describeControl(ControlDescriptor::kDrawTextEdit, tag, 250, 262, 210, 16);
        text.kind = ControlDescriptor::kHoverText;
        text.textColor = ZColor{232, 232, 232};
        text.textColorEnabled = 1;
        text.fontSize = 12;
        t.push_back(text);
    }
    return t;
}

} // namespace

const std::vector<ControlDescriptor>& descriptorDemoTable()
{
    static const std::vector<ControlDescriptor> table = buildTable();
    return table;
}

// --- Binding -------------------------------------------------------------------------------------

DescriptorDemoBinding::DescriptorDemoBinding(HINSTANCE module) : module_(module)
{
    const ZProgramInfo program{"Init", kInitial};
    storage_.initialize(kInfos, &program, 1, kDescTagCount);
}

bool DescriptorDemoBinding::getEffectProperty(int32_t identifier, void* value)
{
    if (identifier != 2 || !value) {
        return false;
    }
    *static_cast<void**>(value) = &storage_;
    return true;
}

void DescriptorDemoBinding::setParameter(int32_t tag, float value)
{
    if (std::find(openTags.begin(), openTags.end(), tag) == openTags.end()) {
        openTags.push_back(tag);
        edits.push_back("begin " + std::to_string(tag));
    }
    storage_.setNormalized(tag, value);
    char line[64];
    std::snprintf(line, sizeof line, "perform %d %g", tag, static_cast<double>(value));
    edits.emplace_back(line);
}

void DescriptorDemoBinding::endEdits()
{
    for (int32_t tag : openTags) {
        edits.push_back("end " + std::to_string(tag));
    }
    openTags.clear();
}

ZBitmapImp* DescriptorDemoBinding::createBitmapImp(const char* name)
{
    return new ZWinGDIPlusBitmapImp(module_, name);
}

ZMatrixMenuImp* DescriptorDemoBinding::createMatrixMenuImp()
{
    return window_ ? new ZWinMatrixMenuImp(window_) : nullptr;
}

ZTextEditImp* DescriptorDemoBinding::createTextEditImp()
{
    return window_ ? new ZWinTextEditImpWithHandleEvent(window_) : nullptr;
}

// --- Editor --------------------------------------------------------------------------------------

DescriptorDemoEditor::DescriptorDemoEditor(ZEditorWrapper* wrapper) : ZOldHoverGuiEditor(wrapper) {}

void DescriptorDemoEditor::onOpen()
{
    const std::vector<ControlDescriptor>& table = descriptorDemoTable();
    buildControls(table.data(), static_cast<int32_t>(table.size()));
    if (ZBitmap* badge = getBitmap("demo_badge.png")) {
        badge->setTransparentColor(ZColor{255, 0, 255});
    }
    // No audio here: the meter shows a fixed level.
    auto& meters = getMeterList();
    for (int i = 0; i < meters.count(); ++i) {
        meters.get(i)->setValue(0.6f);
    }
}

// --- Window --------------------------------------------------------------------------------------

DescriptorDemoWindow::DescriptorDemoWindow(HINSTANCE module, int x, int y)
    : binding_(std::make_unique<DescriptorDemoBinding>(module)),
      editor_(std::make_unique<DescriptorDemoEditor>(binding_.get()))
{
    WNDCLASSW windowClass{};
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = routeToOwner<DescriptorDemoWindow>;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kClassName;
    RegisterClassW(&windowClass);
    window_ = CreateWindowExW(0, kClassName, u"LX62 descriptor editor", WS_POPUP | WS_CAPTION, x, y, 480, 300,
                              nullptr, nullptr, module, this);
    if (!window_) {
        return;
    }
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    binding_->setWindow(window_);
    input_ = std::make_unique<ZWinGDIEventImp>(window_);
    editor_->open(ZPoint{});
    int32_t width = 0;
    int32_t height = 0;
    editor_->getSize(width, height);
    SetWindowPos(window_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
    ShowWindow(window_, SW_SHOW);
    SetFocus(window_);
    SetTimer(window_, kIdleTimer, kIdleMilliseconds, nullptr);
}

DescriptorDemoWindow::~DescriptorDemoWindow()
{
    if (IsWindow(window_)) {
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        KillTimer(window_, kIdleTimer);
        DestroyWindow(window_);
    }
    UnregisterClassW(kClassName, nullptr);
    editor_->close();
    binding_->endEdits();
    editor_.reset();
}

void DescriptorDemoWindow::paint()
{
    ZWinGDIPlusOnscreenCanvasImp surface(window_);
    ZOnscreenCanvas canvas(&surface);
    editor_->draw(canvas, GetTickCount(), ZRect{});
}

void DescriptorDemoWindow::idle()
{
    ZEvent event(input_.get());
    ZPoint at;
    event.getMousePosition(at);
    editor_->idle(event, at, input_->getButtons(), input_->getModifiers(), GetTickCount());
    if (editor_->needsRedraw()) {
        InvalidateRect(window_, nullptr, 0);
    }
}

LRESULT DescriptorDemoWindow::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    const ZPoint point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    const int buttons = mouseButtons(wParam);
    const int modifiers = mouseModifiers(wParam, input_.get());
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps{};
        BeginPaint(window_, &ps);
        EndPaint(window_, &ps);
        editor_->setDirty(true);
        paint();
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        SetFocus(window_);
        ZEvent event(input_.get());
        const int clicks = message == WM_LBUTTONDBLCLK ? ZPane::kDoubleClick : 0;
        if (editor_->mouseDown(event, point, buttons | clicks, modifiers, GetTickCount())) {
            SetCapture(window_);
        } else {
            binding_->endEdits();
        }
        break;
    }
    case WM_MOUSEMOVE:
        if (editor_->getCapturePane()) {
            ZEvent event(input_.get());
            if (!editor_->mouseMoved(event, point, buttons, modifiers, GetTickCount())) {
                ReleaseCapture();
                binding_->endEdits();
            }
        }
        break;
    case WM_LBUTTONUP: {
        ZEvent event(input_.get());
        editor_->mouseUp(event, point, buttons, modifiers, GetTickCount());
        binding_->endEdits();
        if (GetCapture() == window_) {
            ReleaseCapture();
        }
        break;
    }
    case WM_MOUSEWHEEL: {
        ZEvent event(input_.get());
        ZPoint at;
        event.getMousePosition(at);
        if (!editor_->mouseWheel(event, at, GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA, GetTickCount())) {
            binding_->endEdits();
        }
        break;
    }
    case WM_KEYDOWN:
    case WM_KEYUP: {
        // Arrows step a line, page keys a page, for the control last clicked.
        int code = 0;
        switch (wParam) {
        case VK_UP:
            code = ZControl::kKeyArrowUp;
            break;
        case VK_DOWN:
            code = ZControl::kKeyArrowDown;
            break;
        case VK_PRIOR:
            code = ZControl::kKeyPageUp;
            break;
        case VK_NEXT:
            code = ZControl::kKeyPageDown;
            break;
        default:
            break;
        }
        ZEvent event(input_.get());
        if (message == WM_KEYDOWN) {
            if (!editor_->keyDown(event, 0, modifiers, code, GetTickCount())) {
                binding_->endEdits();
            }
        } else {
            editor_->keyUp(event, 0, modifiers, code, GetTickCount());
            binding_->endEdits();
        }
        break;
    }
    case WM_TIMER:
        if (wParam == kIdleTimer) {
            idle();
        }
        return 0;
    case WM_DESTROY:
        KillTimer(window_, kIdleTimer);
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

} // namespace lx62::gui::demo
