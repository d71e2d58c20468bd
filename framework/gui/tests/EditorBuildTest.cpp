// Building editors: the add and remove operations with their lists, bitmaps by name, the control
// descriptor builder with every control type and setting, the layered editors, and built
// editors driven with mouse, wheel, keys, typed values and menus, checked at the host as
// balanced begin, perform and end edits.
#include "framework/gui/controls/ZButton.h"
#include "framework/gui/controls/ZDial.h"
#include "framework/gui/controls/ZMatrixMenu.h"
#include "framework/gui/controls/ZMultiButton.h"
#include "framework/gui/controls/ZPicture.h"
#include "framework/gui/controls/ZSlider.h"
#include "framework/gui/panes/ControlDescriptor.h"
#include "framework/gui/panes/ZMultiTextView.h"
#include "framework/gui/panes/ZOffscreenView.h"
#include "framework/gui/panes/ZOldGuiEditor.h"
#include "framework/gui/panes/ZView.h"
#include "framework/gui/tests/EditorHostProbe.h"
#include "framework/gui/tests/PaneProbes.h"
#include "framework/gui/tests/PixelCanvas.h"
#include "framework/gui/tests/TestFrame.h"
#include "framework/gui/text/ZTextEdit.h"
#include "framework/gui/windows/ZWinGDIEventImp.h"
#include "platform/window/Desktop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace lx62::gui::test {
namespace {

using lx62::window::Desktop;

enum Tag : int32_t
{
    kDial,
    kRotary,
    kKnobSlider,
    kAnimSlider,
    kSlideSwitch,
    kToggle,
    kOnOff,
    kAnimClick,
    kRadio,
    kAsciiEdit,
    kDrawEdit,
    kAnimMenu,
    kDrawMenu,
    kAnimPicture,
    kClick,
    kTagCount
};

// An editor whose onOpen builds a descriptor table.
template <class Base> class TableEditor : public Base
{
public:
    explicit TableEditor(ZEditorWrapper* host) : Base(host) {}
    void onOpen() override
    {
        this->buildControls(table.data(), static_cast<int32_t>(table.size()));
        if (afterBuild) {
            afterBuild(*this);
        }
    }
    void onCustomPropertyProbe(int32_t type) { customTypes.push_back(type); }

    std::vector<ControlDescriptor> table;
    std::function<void(TableEditor&)> afterBuild;
    std::vector<int32_t> customTypes;
};

class OldEditor : public TableEditor<ZOldGuiEditor>
{
public:
    using TableEditor::TableEditor;
    void onCustomProperty(int32_t type, void*) override { customTypes.push_back(type); }
};

// A frame window of the scripted desktop, the host binding over it and a storage of kTagCount
// parameters; stepped ones where the control is.
class EditorBuildTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        desktop().reset();
        desktop().useClock(&clock_);
        frame_ = openTestFrame(u"BuildFrame", 0, 0, 640, 480);
        ASSERT_NE(frame_, nullptr);
        input_ = std::make_unique<ZWinGDIEventImp>(frame_);
        event_ = std::make_unique<ZEvent>(input_.get());
        host_ = std::make_unique<EditorHost>(LX62_THIS_MODULE, frame_);
        storage_.resize(1, kTagCount);
        for (int32_t tag : {kRotary, kSlideSwitch, kToggle, kRadio, kAnimMenu, kDrawMenu}) {
            // Four positions for the rotary switch, three for the others.
            storage_.setStep(tag, tag == kRotary ? 0.25f : 1.0f / 3.0f);
        }
        for (int32_t tag : {kOnOff, kAnimClick, kClick}) {
            storage_.setStep(tag, 0.5f); // two positions
        }
        host_->storage = &storage_;
        desktop().pump();
    }
    void TearDown() override
    {
        event_.reset();
        input_.reset();
        desktop().reset();
    }
    static Desktop& desktop() { return Desktop::instance(); }
    void type(int key)
    {
        desktop().pressKey(key);
        desktop().releaseKey(key);
        desktop().pump();
    }
    void type(const std::string& keys)
    {
        for (char c : keys) {
            type(c == '.' ? 0xBE : c);
        }
    }

    ZGdiplusToken gdiplus_;
    lx62::window::ScriptedClock clock_{5000};
    HWND frame_ = nullptr;
    std::unique_ptr<ZWinGDIEventImp> input_;
    std::unique_ptr<ZEvent> event_;
    std::unique_ptr<EditorHost> host_;
    ZParameterStorageBase storage_;
};

// One descriptor of every type, each with the settings its type reads.
std::vector<ControlDescriptor> everyType()
{
    std::vector<ControlDescriptor> t;
    t.push_back(describeControl(0, ZPane::kNoTag, 0, 0, 200, 120, "test_back.png"));
    t.push_back(describeControl(1, ZPane::kNoTag, 210, 0, 24, 16, "keyed_patch.png"));
    t.back().bitmapX = 2;
    t.push_back(describeControl(2, kAnimPicture, 240, 0, 32, 40, "strip5.png", 5));
    t.back().backColor = ZColor{1, 2, 3};
    t.back().backColorEnabled = 1;
    t.push_back(describeControl(3, kClick, 280, 0, 20, 20));
    t.back().hitX = 2;
    t.back().hitY = 3;
    t.back().hitWidth = 10;
    t.back().hitHeight = 12;
    t.push_back(describeControl(4, kAnimClick, 300, 0, 32, 40, "strip5.png", 1));
    t.push_back(describeControl(5, kOnOff, 340, 0, 32, 40, "strip5.png", 3));
    t.push_back(describeControl(6, kDial, 0, 130, 13, 13, "small_knob.png", 101));
    t.back().angleStart = -135;
    t.back().angleEnd = 135;
    t.back().centerX = 6;
    t.back().centerY = 6;
    t.back().backBitmap = "keyed_patch.png";
    t.back().backBitmapX = 1;
    t.back().backBitmapY = 2;
    t.push_back(describeControl(7, kRotary, 20, 130, 13, 13, "small_knob.png", 101));
    t.back().reverse = 1;
    t.push_back(describeControl(8, kKnobSlider, 40, 130, 20, 100, "keyed_patch.png"));
    t.back().knobWidth = 20;
    t.back().knobHeight = 10;
    t.back().sliderOrientation = 2;
    t.push_back(describeControl(9, kAnimSlider, 70, 130, 32, 40, "strip5.png", 5));
    t.back().sliderOrientation = 3;
    t.push_back(describeControl(10, kSlideSwitch, 110, 130, 32, 40, "strip5.png", 5));
    t.back().sliderOrientation = 1;
    t.push_back(describeControl(11, kToggle, 150, 130, 32, 40, "strip5.png", 3));
    t.back().switchFirst = 8;
    t.back().switchSecond = 24;
    t.back().switchOrientation = 0;
    t.push_back(describeControl(12, kRadio, 200, 130, 32, 40, "strip5.png", 2));
    t.back().multiButtonIndex = 2;
    t.push_back(describeControl(13, kAsciiEdit, 250, 130, 60, 12, "grid_font.png"));
    t.back().glyphWidth = 8;
    t.back().fontSize = 6;
    t.back().textAlignment = 2;
    t.back().editMode = 1;
    t.push_back(describeControl(14, kDrawEdit, 320, 130, 60, 16));
    t.back().textColor = ZColor{200, 210, 220};
    t.back().textColorEnabled = 1;
    t.back().fontSize = 13;
    t.back().textAlignment = 1;
    t.back().editMode = 3;
    t.back().textX = 2;
    t.back().textY = 1;
    t.back().textWidth = 50;
    t.back().textHeight = 12;
    t.push_back(describeControl(15, kAnimMenu, 390, 130, 32, 40, "strip5.png", 3));
    t.push_back(describeControl(16, kDrawMenu, 430, 130, 60, 16));
    t.back().textColor = ZColor{255, 255, 255};
    t.back().textColorEnabled = 1;
    t.back().fontSize = 9;
    t.push_back(describeControl(17, ZPane::kNoTag, 500, 130, 24, 16, "keyed_patch.png"));
    t.push_back(describeControl(12, kRadio, 200, 180, 32, 40, "strip5.png", 2));
    t.back().multiButtonIndex = 0;
    return t;
}

template <class T> T* find(ZGuiEditor& editor, int32_t tag)
{
    auto& controls = editor.getControlList();
    for (int i = 0; i < controls.count(); ++i) {
        if (auto* control = dynamic_cast<T*>(controls.get(i)); control && control->getTag() == tag) {
            return control;
        }
    }
    return nullptr;
}

TEST_F(EditorBuildTest, EveryDescriptorTypeBuildsItsControlWithItsSettings)
{
    TableEditor<ZGuiEditor> editor(host_.get());
    editor.table = everyType();
    editor.open(ZPoint{});
    ASSERT_TRUE(editor.isOpen());

    // Type 0 is a picture in the plain editor; 0, 1 and 17 make three pictures without a tag.
    auto& controls = editor.getControlList();
    int pictures = 0;
    for (int i = 0; i < controls.count(); ++i) {
        if (dynamic_cast<ZBitmapPicture*>(controls.get(i))) {
            ++pictures;
        }
    }
    EXPECT_EQ(pictures, 3);
    // Seventeen controls: the second radio descriptor joined the first one's group.
    EXPECT_EQ(controls.count(), 18);
    EXPECT_EQ(editor.getMeterList().count(), 0);
    for (int i = 0; i < controls.count(); ++i) {
        EXPECT_EQ(controls.get(i)->getParent(), editor.getRootView()) << i;
        EXPECT_EQ(controls.get(i)->getParameterStorage(), &storage_) << i;
    }

    ZBackStyle back;
    ZAnimStyle anim;
    auto* picture = dynamic_cast<ZBitmapPicture*>(controls.get(1));
    ASSERT_NE(picture, nullptr);
    picture->getBackStyle(back);
    EXPECT_EQ(back.kind, 1);
    EXPECT_EQ(back.bitmap, editor.getBitmap("keyed_patch.png"));
    EXPECT_EQ(back.source, (ZPoint{2, 0}));

    auto* animPicture = find<ZAnimPicture>(editor, kAnimPicture);
    ASSERT_NE(animPicture, nullptr);
    animPicture->getAnimStyle(anim);
    EXPECT_EQ(anim.frameCount, 5);
    EXPECT_EQ(anim.frameHeight, 40) << "the descriptor's height";
    animPicture->getBackStyle(back);
    EXPECT_EQ(back.kind, 2);
    EXPECT_EQ(back.color, (ZColor{1, 2, 3}));

    auto* click = find<ZClickButton>(editor, kClick);
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->getMode(), 1);
    ZRect hit;
    click->getHitRect(hit);
    EXPECT_EQ(hit, (ZRect{282, 3, 292, 15})) << "the hit rectangle is relative to the control";
    auto* animClick = find<ZAnimClickButton>(editor, kAnimClick);
    ASSERT_NE(animClick, nullptr);
    EXPECT_EQ(animClick->getMode(), 1);
    animClick->getHitRect(hit);
    EXPECT_EQ(hit, (ZRect{300, 0, 332, 40})) << "hit width 0 keeps the whole rectangle";

    auto* onOff = find<ZAnimOnOffButton>(editor, kOnOff);
    ASSERT_NE(onOff, nullptr);
    EXPECT_EQ(onOff->getMode(), 9) << "three frames";

    auto* dial = find<ZAnimDial>(editor, kDial);
    ASSERT_NE(dial, nullptr);
    EXPECT_EQ(dial->getStartAngle(), -135);
    EXPECT_EQ(dial->getEndAngle(), 135);
    EXPECT_EQ(dial->getCenter(), (ZPoint{6, 6}));
    EXPECT_EQ(dial->getDirection(), 4);
    dial->getBackStyle(back);
    EXPECT_EQ(back.kind, 1);
    EXPECT_EQ(back.source, (ZPoint{1, 2}));
    dial->getAnimStyle(anim);
    EXPECT_EQ(anim.frameCount, 101);
    auto* rotary = find<ZAnimRotarySwitch>(editor, kRotary);
    ASSERT_NE(rotary, nullptr);
    EXPECT_EQ(rotary->getDirection(), 8) << "reversed";

    auto* knobSlider = find<ZKnobSlider>(editor, kKnobSlider);
    ASSERT_NE(knobSlider, nullptr);
    EXPECT_EQ(knobSlider->getKnobRect().width(), 20);
    EXPECT_EQ(knobSlider->getKnobRect().height(), 10);
    EXPECT_EQ(knobSlider->getOrientation(), 6);
    ZKnobStyle knob;
    knobSlider->getKnobStyle(knob);
    EXPECT_EQ(knob.kind, 1);
    auto* animSlider = find<ZAnimSlider>(editor, kAnimSlider);
    ASSERT_NE(animSlider, nullptr);
    EXPECT_EQ(animSlider->getOrientation(), 10);
    auto* slide = find<ZAnimSlideSwitch>(editor, kSlideSwitch);
    ASSERT_NE(slide, nullptr);
    EXPECT_EQ(slide->getOrientation(), 9);
    auto* toggle = find<ZAnimToggleSwitch>(editor, kToggle);
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->getMode(), 5);

    auto* radio = find<ZMultiButton>(editor, kRadio);
    ASSERT_NE(radio, nullptr);

    auto* ascii = find<ZAsciiFontTextEdit>(editor, kAsciiEdit);
    ASSERT_NE(ascii, nullptr);
    EXPECT_EQ(ascii->getEditMode(), 2);
    ZAsciiFontStyle font;
    ascii->getAsciiFontStyle(font);
    EXPECT_EQ(font.glyphWidth, 8);
    EXPECT_EQ(font.glyphHeight, 6);
    EXPECT_EQ(font.alignment, 20);
    EXPECT_NE(ascii->getField(), nullptr) << "the field comes from the host binding";
    auto* drawn = find<ZDrawTextEdit>(editor, kDrawEdit);
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->getEditMode(), 3);
    ZRect textRect;
    drawn->getTextRect(textRect);
    EXPECT_EQ(textRect, (ZRect{2, 1, 52, 13}));
    ZTextStyle text;
    drawn->getTextStyle(text);
    EXPECT_EQ(text.kind, 1);
    EXPECT_EQ(text.color, (ZColor{200, 210, 220}));
    EXPECT_EQ(text.alignment, 18);
    EXPECT_EQ(text.sizeIndex, 2);

    auto* animMenu = find<ZAnimMatrixMenu>(editor, kAnimMenu);
    ASSERT_NE(animMenu, nullptr);
    auto* drawMenu = find<ZDrawMatrixMenu>(editor, kDrawMenu);
    ASSERT_NE(drawMenu, nullptr);
    drawMenu->getTextStyle(text);
    EXPECT_EQ(text.alignment, 17);
    EXPECT_EQ(text.sizeIndex, 4);

    // Each name was made once however often it was asked for.
    EXPECT_EQ(host_->bitmapsMade["strip5.png"], 1);
    EXPECT_EQ(host_->bitmapsMade["keyed_patch.png"], 1);
    EXPECT_EQ(editor.getBitmapList().count(), 5);

    // The root view grew to its children.
    int32_t width = 0;
    int32_t height = 0;
    editor.getSize(width, height);
    EXPECT_EQ(width, 524);
    EXPECT_EQ(height, 230);
}

TEST_F(EditorBuildTest, SettingCodesFollowTheDescriptorValues)
{
    struct Case
    {
        int32_t fontSize;
        int32_t alignment;
        int32_t orientation;
        int32_t editMode;
        int sizeIndex;
        int alignmentCode;
        int32_t orientationBits;
        int32_t mode;
    };
    const Case cases[] = {{18, 0, 0, 1, 0, 17, 5, 2},  {40, 1, 1, 2, 0, 18, 9, 1},
                          {17, 2, 2, 3, 1, 20, 6, 3},  {14, 7, 3, 0, 1, 20, 10, 0},
                          {13, -1, 0, 4, 2, 17, 5, 0}, {12, 1, 0, -1, 2, 18, 5, 0},
                          {11, 0, 0, 0, 3, 17, 5, 0},  {10, 0, 0, 0, 3, 17, 5, 0},
                          {9, 0, 0, 0, 4, 17, 5, 0},   {0, 0, 0, 0, 4, 17, 5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fontSize);
        TableEditor<ZGuiEditor> editor(host_.get());
        ControlDescriptor edit = describeControl(14, 1, 0, 0, 40, 12);
        edit.fontSize = c.fontSize;
        edit.textAlignment = c.alignment;
        edit.textColorEnabled = 1;
        edit.editMode = c.editMode;
        ControlDescriptor slider = describeControl(9, 2, 50, 0, 20, 60, "strip5.png", 5);
        slider.sliderOrientation = c.orientation;
        ControlDescriptor toggle = describeControl(11, 3, 80, 0, 32, 40, "strip5.png", 3);
        toggle.switchOrientation = c.orientation;
        editor.table = {edit, slider, toggle};
        editor.open(ZPoint{});
        ZTextStyle text;
        find<ZDrawTextEdit>(editor, 1)->getTextStyle(text);
        EXPECT_EQ(text.sizeIndex, c.sizeIndex);
        EXPECT_EQ(text.alignment, c.alignmentCode);
        EXPECT_EQ(find<ZDrawTextEdit>(editor, 1)->getEditMode(), c.mode);
        EXPECT_EQ(find<ZAnimSlider>(editor, 2)->getOrientation(), c.orientationBits);
        EXPECT_EQ(find<ZAnimToggleSwitch>(editor, 3)->getMode(), c.orientationBits);
    }

    // The on/off button's mode by frame count; a setting whose bitmap name or enabling byte is
    // absent sets nothing.
    const std::pair<int32_t, int32_t> modes[] = {{1, 3}, {2, 3}, {3, 9}, {4, 9}, {0, 9}};
    for (const auto& [frames, mode] : modes) {
        TableEditor<ZGuiEditor> editor(host_.get());
        ControlDescriptor button = describeControl(5, 1, 0, 0, 32, 40, nullptr, frames);
        editor.table = {button};
        editor.open(ZPoint{});
        auto* onOff = find<ZAnimOnOffButton>(editor, 1);
        ASSERT_NE(onOff, nullptr);
        EXPECT_EQ(onOff->getMode(), mode) << frames;
        ZAnimStyle anim;
        ZBackStyle back;
        onOff->getAnimStyle(anim);
        onOff->getBackStyle(back);
        EXPECT_EQ(anim.kind, 0);
        EXPECT_EQ(back.kind, 0);
        EXPECT_EQ(editor.getBitmapList().count(), 0);
    }
}

TEST_F(EditorBuildTest, TypesOutsideTheTablePlaceNothingAndTwoRadioDescriptorsMakeOneGroup)
{
    TableEditor<ZGuiEditor> editor(host_.get());
    ControlDescriptor first = describeControl(12, kRadio, 0, 0, 32, 40, "strip5.png", 2);
    first.multiButtonIndex = 1;
    ControlDescriptor second = first;
    second.y = 50;
    second.multiButtonIndex = 0;
    ControlDescriptor other = describeControl(3, kRadio, 100, 0, 10, 10); // the same tag, not a group
    // The group's own rectangle is empty: a picture gives the editor its size.
    ControlDescriptor back = describeControl(1, ZPane::kNoTag, 0, 0, 200, 120);
    editor.table = {back,  other, describeControl(18, 1, 0, 0, 5, 5), describeControl(-1, 1, 0, 0, 5, 5),
                    first, second};
    editor.open(ZPoint{});
    ASSERT_EQ(editor.getControlList().count(), 3);
    auto* group = dynamic_cast<ZMultiButton*>(editor.getControlList().get(2));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(editor.createControl(describeControl(30, 1, 0, 0, 1, 1)), nullptr);

    // Pressing the upper button (index 1) selects position 1 of the group's three, the lower
    // one (index 0) position 0 again.
    EditorDriver driver(editor, *host_, *event_);
    driver.down({10, 20});
    driver.up({10, 20});
    driver.rest();
    driver.down({10, 70});
    driver.up({10, 70});
    ASSERT_EQ(host_->performed.size(), 2u);
    EXPECT_EQ(host_->performed[0], std::make_pair(int32_t{kRadio}, 0.5f));
    EXPECT_EQ(host_->performed[1], std::make_pair(int32_t{kRadio}, 0.0f));
    EXPECT_TRUE(host_->balanced());
}

TEST_F(EditorBuildTest, BitmapsByNameAreMadeOnceWhileOpenAndGoWithTheEditor)
{
    ZGuiEditor editor(host_.get());
    editor.open(ZPoint{});
    ZBitmap* knob = editor.getBitmap("small_knob.png");
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(editor.getBitmap("small_knob.png"), knob);
    EXPECT_EQ(host_->bitmapsMade["small_knob.png"], 1);
    EXPECT_EQ(knob->getWidth(), 39);
    ZBitmap* missing = editor.getBitmap("no_such.png");
    ASSERT_NE(missing, nullptr) << "a missing resource is an empty bitmap";
    EXPECT_EQ(missing->getWidth(), 0);
    EXPECT_EQ(editor.getBitmap("no_such.png"), missing);
    EXPECT_EQ(editor.getBitmap(nullptr), nullptr);
    EXPECT_EQ(editor.getBitmapList().count(), 2);
    editor.close();
    EXPECT_EQ(editor.getBitmapList().count(), 0);
    editor.open(ZPoint{});
    editor.getBitmap("small_knob.png");
    EXPECT_EQ(host_->bitmapsMade["small_knob.png"], 2) << "a new bitmap after reopening";

    ZGuiEditor unbound(nullptr);
    EXPECT_EQ(unbound.getBitmap("small_knob.png"), nullptr);
}

TEST_F(EditorBuildTest, AddingAndRemovingKeepViewsListsAndRolesInStep)
{
    ZGuiEditor editor(host_.get());
    editor.open(ZPoint{});
    editor.setSize(200, 200); // built after opening: the root is not sized to its panes
    ZView* root = editor.getRootView();
    auto* view = new ZView(&editor);
    view->setRect(ZRect{10, 10, 110, 110});
    editor.addPane(view);
    auto* control = new ZAnimDial(&editor, ZRect{0, 0, 20, 20}, kDial);
    editor.addControlTo(view, control);
    auto* meter = new ZAnimPicture(&editor, ZRect{30, 0, 40, 40}, 0);
    editor.addMeterTo(view, meter);
    auto* pane = new ProbePane(&editor, ZRect{50, 0, 60, 10});
    editor.addPaneTo(view, pane);

    EXPECT_EQ(view->getParent(), root);
    EXPECT_EQ(control->getParent(), view);
    EXPECT_EQ(control->getParameterStorage(), &storage_);
    EXPECT_FALSE(meter->isMouseEnabled());
    EXPECT_EQ(editor.getPaneList().count(), 5);
    EXPECT_EQ(editor.getControlList().count(), 1);
    EXPECT_EQ(editor.getMeterList().count(), 1);

    // The same control again changes nothing.
    editor.addControlTo(view, control);
    EXPECT_EQ(editor.getPaneList().count(), 5);
    EXPECT_EQ(editor.getControlList().count(), 1);
    EXPECT_EQ(view->getChildCount(), 3);
    editor.addControl(nullptr);
    editor.addMeter(nullptr);
    editor.addPane(nullptr);
    EXPECT_EQ(editor.getPaneList().count(), 5);

    // The control is the capture, hover and focus pane; removing it forgets those roles.
    EditorDriver driver(editor, *host_, *event_);
    editor.setDialMode(2);
    driver.idle({15, 15});
    EXPECT_TRUE(driver.down({15, 15}));
    EXPECT_EQ(editor.getCapturePane(), control);
    editor.removeControl(control, false);
    EXPECT_EQ(editor.getCapturePane(), nullptr);
    EXPECT_EQ(editor.getHoverPane(), nullptr);
    EXPECT_EQ(editor.getFocusPane(), nullptr);
    EXPECT_EQ(control->getParent(), nullptr) << "handed back out of its view";
    EXPECT_EQ(editor.getControlList().count(), 0);
    EXPECT_EQ(editor.getPaneList().indexOf(control), -1);
    driver.move({15, 40});
    driver.up({15, 40});
    host_->clearEdits();
    control->broadcast(kDial, 0.5f);
    EXPECT_TRUE(host_->performed.empty()) << "a removed control no longer reaches the editor";
    delete control;

    // Removal with the delete flag; the pane leaves its view.
    editor.removeMeter(meter, true);
    editor.removePane(pane, true);
    EXPECT_EQ(view->getChildCount(), 0);
    EXPECT_EQ(editor.getMeterList().count(), 0);
    EXPECT_EQ(editor.getPaneList().count(), 2);
    editor.close();
}

TEST_F(EditorBuildTest, LayeredEditorTakesItsBackgroundAndSwitchesLayers)
{
    OldEditor editor(host_.get());
    ControlDescriptor dial = describeControl(6, kDial, 10, 10, 13, 13, "small_knob.png", 101);
    ControlDescriptor meter = describeControl(2, 0, 40, 10, 32, 40, "strip5.png", 5);
    meter.kind = ControlDescriptor::kMeter;
    editor.table = {describeControl(0, ZPane::kNoTag, 0, 0, 0, 0, "test_back.png"), dial, meter};
    ZAnimDial* second = nullptr;
    editor.afterBuild = [&](TableEditor<ZOldGuiEditor>& e) {
        auto& old = static_cast<OldEditor&>(e);
        old.setSecondLayer("test_back.png");
        second = new ZAnimDial(&old, ZRect{10, 10, 23, 23}, kRotary);
        old.addControlToSecondLayer(second);
        old.showBackgroundLayer();
    };
    editor.open(ZPoint{});

    int32_t width = 0;
    int32_t height = 0;
    editor.getSize(width, height);
    EXPECT_EQ(width, 200) << "the background's size";
    EXPECT_EQ(height, 120);
    ZView* background = editor.getBackgroundLayer();
    ASSERT_NE(background, nullptr);
    EXPECT_NE(dynamic_cast<ZOffscreenView*>(background), nullptr);
    EXPECT_EQ(background->getParent(), editor.getRootView());
    EXPECT_EQ(editor.getBackgroundPicture()->getTag(), ZPane::kNoTag);
    EXPECT_EQ(background->getChild(0), editor.getBackgroundPicture()) << "the picture lies under everything";
    // Type 0 made no control: the picture, the dial and the second layer's two.
    EXPECT_EQ(editor.getControlList().count(), 4);
    ASSERT_EQ(editor.getMeterList().count(), 1);
    EXPECT_EQ(editor.getMeterList().get(0)->getParent(), background);
    EXPECT_EQ(editor.getBitmapList().count(), 3);

    EXPECT_TRUE(editor.getBackgroundLayer()->isVisible());
    EXPECT_FALSE(second->isVisible());
    EXPECT_EQ(editor.paneAt(*event_, {15, 15}, 1, 0, 1), find<ZAnimDial>(editor, kDial));
    editor.showSecondLayer();
    EXPECT_FALSE(find<ZAnimDial>(editor, kDial)->isVisible()) << "hidden with its layer";
    EXPECT_EQ(editor.paneAt(*event_, {15, 15}, 1, 0, 1), second);

    // The layers follow the editor's size; a changed background resizes its layer.
    editor.setSize(300, 200);
    ZRect r;
    editor.getSecondLayer()->getRect(r);
    EXPECT_EQ(r, (ZRect{0, 0, 300, 200}));
    editor.getBackgroundPicture()->getRect(r);
    EXPECT_EQ(r, (ZRect{0, 0, 300, 200}));
    EXPECT_EQ(host_->resized, (std::vector<int32_t>{300, 200}));
    editor.changeBackground("strip5.png");
    background->getRect(r);
    EXPECT_EQ(r, (ZRect{0, 0, 32, 200}));
    ZBackStyle back;
    editor.getBackgroundPicture()->getBackStyle(back);
    EXPECT_EQ(back.bitmap, editor.getBitmap("strip5.png"));
    editor.getBackgroundPicture()->getDisabledBackStyle(back);
    EXPECT_EQ(back.bitmap, editor.getBitmap("test_back.png")) << "the disabled look stays";
    editor.changeSecondLayerDisabled("keyed_patch.png");
    editor.getSecondLayerPicture()->getDisabledBackStyle(back);
    EXPECT_EQ(back.bitmap, editor.getBitmap("keyed_patch.png"));

    // Custom properties: the effect's numbers from 10000.
    int32_t value = 3;
    EXPECT_FALSE(editor.setProperty(10005, &value));
    EXPECT_TRUE(editor.setProperty(13, &value)) << "a type of the base";
    EXPECT_EQ(editor.customTypes, (std::vector<int32_t>{5}));

    editor.close();
    EXPECT_EQ(editor.getBackgroundLayer(), nullptr);
    EXPECT_EQ(editor.getSecondLayer(), nullptr);
}

TEST_F(EditorBuildTest, PanesForALayerThatWasNeverMadeGoToTheRootAndAreOwned)
{
    OldEditor editor(host_.get());
    ZAnimDial* dial = nullptr;
    editor.afterBuild = [&](TableEditor<ZOldGuiEditor>& e) {
        dial = new ZAnimDial(&e, ZRect{0, 0, 13, 13}, kDial);
        e.addControlToSecondLayer(dial);
        e.addMeterToBackground(new ZAnimPicture(&e, ZRect{20, 0, 30, 40}, 5), 0);
    };
    editor.open(ZPoint{});
    ASSERT_NE(dial, nullptr);
    EXPECT_EQ(dial->getParent(), editor.getRootView());
    EXPECT_EQ(editor.getMeterList().get(0)->getTag(), 0);
    EXPECT_EQ(editor.getPaneList().count(), 3);

    // Added before opening: owned and deleted with the editor (the leak check shows it).
    auto early = std::make_unique<OldEditor>(host_.get());
    early->addPane(new ProbePane(early.get()));
    EXPECT_EQ(early->getPaneList().count(), 1);
}

TEST_F(EditorBuildTest, ChangingALayerThatIsNotThereMakesIt)
{
    OldEditor editor(host_.get());
    editor.afterBuild = [](TableEditor<ZOldGuiEditor>& e) { e.changeSecondLayer("strip5.png"); };
    editor.open(ZPoint{});
    ASSERT_NE(editor.getSecondLayer(), nullptr);
    EXPECT_EQ(editor.getBackgroundLayer(), nullptr);
    int32_t width = 0;
    int32_t height = 0;
    editor.getSize(width, height);
    EXPECT_EQ(width, 32);
    EXPECT_EQ(height, 200);
}

TEST_F(EditorBuildTest, HoverEditorPutsTextPanesIntoOneMultiTextViewOfTheBackground)
{
    TableEditor<ZOldHoverGuiEditor> editor(host_.get());
    ControlDescriptor dial = describeControl(6, kDial, 10, 10, 13, 13, "small_knob.png", 101);
    ControlDescriptor text = describeControl(14, kDial, 10, 100, 60, 12);
    text.kind = ControlDescriptor::kHoverText;
    ControlDescriptor text2 = describeControl(14, kRotary, 10, 100, 60, 12);
    text2.kind = ControlDescriptor::kHoverText;
    editor.table = {describeControl(0, ZPane::kNoTag, 0, 0, 0, 0, "test_back.png"), dial, text, text2};
    editor.open(ZPoint{});

    auto* hover = dynamic_cast<ZHoverView*>(editor.getBackgroundLayer());
    ASSERT_NE(hover, nullptr);
    EXPECT_EQ(find<ZAnimDial>(editor, kDial)->getParent(), hover->getNormalLayer());
    ZMultiTextView* multi = editor.getMultiTextView();
    ASSERT_NE(multi, nullptr);
    EXPECT_EQ(multi->getParent(), hover->getHoverLayer());
    ZRect r;
    multi->getRect(r);
    EXPECT_EQ(r, (ZRect{0, 0, 200, 120}));
    EXPECT_EQ(multi->getChildCount(), 2);
    auto* shown = find<ZDrawTextEdit>(editor, kDial);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getParent(), multi);
    EXPECT_FALSE(shown->isVisible()) << "until the mouse rests on its control";

    // Dragging the dial shows its text at once.
    EditorDriver driver(editor, *host_, *event_);
    driver.idle({15, 15});
    driver.down({15, 15});
    driver.move({15, 10});
    driver.idle({15, 10});
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(multi->getShownTag(), kDial);
    driver.up({15, 10});
    editor.close();
    EXPECT_EQ(editor.getMultiTextView(), nullptr);
}

// --- Host edits ------------------------------------------------------------------------------------

class BuiltEditorEdits : public EditorBuildTest
{
protected:
    void SetUp() override
    {
        EditorBuildTest::SetUp();
        editor_ = std::make_unique<TableEditor<ZGuiEditor>>(host_.get());
        editor_->table = everyType();
        editor_->afterBuild = [](TableEditor<ZGuiEditor>& e) {
            for (const char* item : {"One", "Two", "Three"}) {
                find<ZDrawMatrixMenu>(e, kDrawMenu)->addItem(item);
            }
        };
        storage_.setNormalized(kDial, 0.5f);
        storage_.setNormalized(kKnobSlider, 0.5f);
        editor_->open(ZPoint{});
        driver_ = std::make_unique<EditorDriver>(*editor_, *host_, *event_);
    }
    void TearDown() override
    {
        driver_.reset();
        editor_.reset();
        EditorBuildTest::TearDown();
    }
    // The values performed for a tag, in order.
    std::vector<float> performedFor(int32_t tag) const
    {
        std::vector<float> values;
        for (const auto& [t, v] : host_->performed) {
            if (t == tag) {
                values.push_back(v);
            }
        }
        return values;
    }
    int count(const std::string& line) const
    {
        int n = 0;
        for (const std::string& e : host_->edits) {
            n += e == line ? 1 : 0;
        }
        return n;
    }

    std::unique_ptr<TableEditor<ZGuiEditor>> editor_;
    std::unique_ptr<EditorDriver> driver_;
};

TEST_F(BuiltEditorEdits, AKnobDragIsOneGestureWithRisingValuesThatTheControlShows)
{
    // Linear mode: upwards raises the value.
    editor_->setDialMode(2);
    driver_->drag({6, 136}, {6, 116}, 5);
    const std::vector<float> values = performedFor(kDial);
    ASSERT_GE(values.size(), 2u);
    for (size_t i = 1; i < values.size(); ++i) {
        EXPECT_GT(values[i], values[i - 1]);
    }
    EXPECT_GT(values.front(), 0.5f);
    EXPECT_EQ(host_->edits.front(), "begin 0");
    EXPECT_EQ(host_->edits.back(), "end 0");
    EXPECT_EQ(count("begin 0"), 1);
    EXPECT_TRUE(host_->balanced());
    EXPECT_FLOAT_EQ(find<ZAnimDial>(*editor_, kDial)->getValue(), values.back());
    EXPECT_FALSE(host_->hasOpenEdits());
}

TEST_F(BuiltEditorEdits, AnAcceptedWheelStepEndsItsOwnGesture)
{
    ASSERT_TRUE(driver_->wheel({50, 180}, 3));
    EXPECT_EQ(host_->edits, (std::vector<std::string>{"begin 2", "perform 2 0.53", "end 2"}))
        << "no release follows a wheel step";
    EXPECT_FALSE(host_->hasOpenEdits());
    ASSERT_TRUE(driver_->wheel({50, 180}, -1));
    EXPECT_EQ(count("end 2"), 2);
    EXPECT_FLOAT_EQ(find<ZKnobSlider>(*editor_, kKnobSlider)->getValue(), 0.52f);
    EXPECT_TRUE(host_->balanced());
}

TEST_F(BuiltEditorEdits, KeyStepsOfTheFocusedControlEndWithTheKeyRelease)
{
    driver_->down({50, 180});
    driver_->up({50, 180});
    host_->clearEdits();
    const float before = find<ZKnobSlider>(*editor_, kKnobSlider)->getValue();
    ASSERT_TRUE(driver_->keyDown(ZControl::kKeyArrowUp));
    ASSERT_TRUE(driver_->keyDown(ZControl::kKeyArrowUp));
    EXPECT_TRUE(host_->hasOpenEdits()) << "the key is still held";
    driver_->keyUp(ZControl::kKeyArrowUp);
    EXPECT_EQ(count("begin 2"), 1);
    EXPECT_EQ(count("end 2"), 1);
    EXPECT_EQ(performedFor(kKnobSlider).size(), 2u);
    EXPECT_FLOAT_EQ(find<ZKnobSlider>(*editor_, kKnobSlider)->getValue(), before + 0.02f);
    EXPECT_TRUE(host_->balanced());
}

TEST_F(BuiltEditorEdits, AValueTypedIntoTheFieldIsCommittedAsAClosedGesture)
{
    // Edit mode 3 opens the field with a double-click.
    ZDrawTextEdit* box = find<ZDrawTextEdit>(*editor_, kDrawEdit);
    driver_->down({330, 135});
    driver_->up({330, 135});
    driver_->down({330, 135}, 1 | ZPane::kDoubleClick);
    driver_->up({330, 135});
    ASSERT_NE(box->getField(), nullptr);
    ASSERT_TRUE(box->getField()->isOpen());
    EXPECT_EQ(editor_->getPopupPane(), box);
    host_->clearEdits();
    type("0.25");
    type(VK_RETURN);
    EXPECT_FALSE(box->getField()->isOpen());
    EXPECT_EQ(host_->edits, (std::vector<std::string>{"begin 10", "perform 10 0.25", "end 10"}))
        << "Return reaches the field, not the host: the editor ends the gesture";
    EXPECT_FLOAT_EQ(box->getValue(), 0.25f);

    // A click elsewhere commits too.
    driver_->rest();
    driver_->down({330, 135});
    driver_->up({330, 135});
    driver_->down({330, 135}, 1 | ZPane::kDoubleClick);
    driver_->up({330, 135});
    ASSERT_TRUE(box->getField()->isOpen());
    host_->clearEdits();
    type("0.5");
    driver_->down({600, 400});
    EXPECT_EQ(host_->edits, (std::vector<std::string>{"begin 10", "perform 10 0.5", "end 10"}));
    driver_->up({600, 400});
    EXPECT_TRUE(host_->balanced());
}

TEST_F(BuiltEditorEdits, AMenuChoiceAndAButtonPressAreBalancedGestures)
{
    desktop().whenIdle([] {
        RECT r{};
        GetMenuItemRect(nullptr, desktop().shownMenu(), 2, &r);
        desktop().moveMouse((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        desktop().pressButton(VK_LBUTTON);
        desktop().releaseButton(VK_LBUTTON);
    });
    driver_->down({440, 135});
    driver_->up({440, 135});
    EXPECT_EQ(performedFor(kDrawMenu), (std::vector<float>{1.0f}));
    EXPECT_EQ(find<ZDrawMatrixMenu>(*editor_, kDrawMenu)->getChosenIndex(), 2);

    host_->clearEdits();
    driver_->rest();
    driver_->down({350, 20});
    EXPECT_TRUE(host_->hasOpenEdits());
    driver_->up({350, 20});
    EXPECT_EQ(performedFor(kOnOff).back(), 1.0f);
    EXPECT_TRUE(host_->balanced());
    EXPECT_FALSE(host_->hasOpenEdits());
}

} // namespace
} // namespace lx62::gui::test
