// The channel strip's editor opened headless in both builds: the panes its layout table places
// (tag, rectangle, sub-layer, shown or hidden), the lists it keeps, a second opening, the meter
// layouts of the two builds, the properties it answers and its parameter polling.
#include "framework/core/vst/ZPJVst3ControllerWrapper.h"
#include "framework/gui/panes/ZOffscreenView.h"
#include "plugins/channelstrip/dsp/ChannelStripParameters.h"
#include "plugins/channelstrip/editor/ZChannel_StripEditor.h"
#include "plugins/channelstrip/editor/controls/ZXKM_Dials.h"
#include "plugins/channelstrip/editor/graphs/ZXKM_EqGraph.h"
#include "plugins/channelstrip/editor/controls/ZXKM_GuideDials.h"
#include "plugins/channelstrip/editor/tests/ChStripEditorFixture.h"
#include "plugins/channelstrip/library/VLRD_Library.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace chstrip_editor_test {
namespace {

// The host binding that also answers the effect's properties: the core (1), the storage (2) and
// the morph-data library (10000).
class StripHost : public lx62::gui::test::EditorHost
{
public:
    using EditorHost::EditorHost;
    bool getEffectProperty(int32_t identifier, void* value) override
    {
        if (identifier == 1 && core && value) {
            *static_cast<void**>(value) = core;
            return true;
        }
        if (identifier == 10000 && manager && value) {
            *static_cast<void**>(value) = manager;
            return true;
        }
        return EditorHost::getEffectProperty(identifier, value);
    }
    Channel_Strip* core = nullptr;
    lx62::chstrip::VLRD_Manager* manager = nullptr;
};

// Records what the editor pushes to its controls.
class PushRecorder : public ZChannel_StripEditor
{
public:
    using ZChannel_StripEditor::ZChannel_StripEditor;
    void setParameter(int32_t index, float value) override
    {
        pushed.push_back(index);
        ZChannel_StripEditor::setParameter(index, value);
    }
    std::vector<int32_t> pushed;
};

class EditorLayoutTest : public ChStripEditorTest
{
protected:
    std::unique_ptr<PushRecorder> openStrip(ChannelStripLayout layout)
    {
        host.storage = storage_.get();
        host.core = &core_;
        auto editor = std::make_unique<PushRecorder>(&host, layout);
        editor->open(ZPoint{0, 0});
        return editor;
    }
    enum Layer
    {
        kNormal,
        kHover,
    };
    static ZPane* pane(ZChannel_StripEditor& e, int32_t tag, int nth = 0)
    {
        int seen = 0;
        for (int i = 0; i < e.getPaneList().count(); ++i) {
            ZPane* p = e.getPaneList().get(i);
            if (p && p->getTag() == tag && seen++ == nth) {
                return p;
            }
        }
        return nullptr;
    }

    StripHost host{LX62_THIS_MODULE};
};

// The scenarios run in both builds.
class EditorScenarioTest : public EditorLayoutTest, public ::testing::WithParamInterface<ChannelStripLayout>
{
};

TEST_P(EditorScenarioTest, TheLayoutTablePlacesEveryPane)
{
    const bool mono = GetParam() == ChannelStripLayout::Mono;
    auto editor = openStrip(GetParam());
    auto* background = dynamic_cast<ZHoverView*>(editor->getBackgroundLayer());
    ASSERT_NE(background, nullptr);
    struct Row
    {
        int32_t tag;
        int nth;
        ZRect rect;
        Layer layer;
        bool shown;
    };
    const Row rows[] = {
        {30002, 0, {27, 57, 236, 233}, kNormal, false},    {kCsKnee, 0, {29, 136, 146, 149}, kNormal, true},
        {kCsAttack, 0, {83, 65, 96, 78}, kNormal, true},  {kCsSideChainQ, 0, {83, 179, 96, 192}, kNormal, true},
        {kCsDrive, 0, {174, 163, 230, 219}, kNormal, true}, {kCsAttack, 1, {83, 65, 96, 78}, kHover, false},
        {kCsAttack, 2, {109, 66, 134, 77}, kNormal, true}, {kCsAttack, 3, {109, 66, 134, 77}, kHover, false},
        {kCsSideChainFrequency, 2, {104, 198, 134, 209}, kNormal, true}, {kCsDrive, 1, {190, 221, 215, 232}, kNormal, true},
        {30003, 0, {283, 138, 533, 217}, kNormal, false}, {30004, 0, {283, 218, 533, 239}, kNormal, false},
        {kCsTotalGain, 0, {474, 223, 487, 236}, kNormal, true}, {kCsMidQ, 2, {408, 154, 433, 165}, kNormal, true},
        {30006, 0, {283, 138, 309, 151}, kNormal, true},  {30005, 0, {501, 58, 510, 132}, kNormal, mono},
        {kCsCompressorBypass, 0, {5, 265, 76, 302}, kNormal, true}, {kCsEqualizerBypass, 0, {484, 265, 555, 302}, kNormal, true},
        {kCsMorph, 0, {198, 214, 362, 306}, kNormal, true}, {30009, 0, {156, 57, 236, 132}, kNormal, true},
        {30010, 0, {285, 57, 496, 132}, kNormal, true},   {30011, 0, {314, 6, 531, 27}, kNormal, true},
        {30012, 0, {311, 37, 543, 306}, kHover, false},   {30001, 0, {32, 10, 226, 27}, kNormal, true},
        {30013, 0, {0, 0, 560, 315}, kHover, false},      {30000, 0, {0, 0, 560, 315}, kNormal, false},
        {30014, 0, {0, 0, 560, 315}, kHover, false},      {30015, 0, {0, 0, 560, 315}, kHover, false},
    };
    // The section pictures cover a section only while it is bypassed; the meter back picture
    // covers the right level meter of the mono build.
    for (const Row& r : rows) {
        ZPane* p = pane(*editor, r.tag, r.nth);
        ASSERT_NE(p, nullptr) << r.tag << "#" << r.nth;
        ZRect rect;
        p->getRect(rect);
        EXPECT_EQ(rect, r.rect) << r.tag << "#" << r.nth;
        EXPECT_EQ(p->getParent(), r.layer == kNormal ? background->getNormalLayer() : background->getHoverLayer())
            << r.tag << "#" << r.nth;
        EXPECT_EQ(p->isVisible(), r.shown) << r.tag << "#" << r.nth;
    }
    EXPECT_EQ(editor->compKnobs().count(), 7);
    EXPECT_EQ(editor->eqKnobs().count(), 8);
    EXPECT_EQ(editor->compGuides().count(), 6);
    EXPECT_EQ(editor->eqGuides().count(), 8);
    EXPECT_EQ(editor->compFields().count(), 7);
    EXPECT_EQ(editor->eqFields().count(), 8);
    EXPECT_EQ(editor->compFloatingFields().count(), 6);
    EXPECT_EQ(editor->eqFloatingFields().count(), 8);
    EXPECT_EQ(editor->getMeterList().count(), 3);
    EXPECT_EQ(editor->getBackgroundName(), mono ? "MONO_vlcs_bak.png" : "vlcs_bak.png");
    EXPECT_FALSE(editor->anyGuideOpen());
    dynamic_cast<ZXKM_GuideUpperDial*>(editor->eqGuides().get(2))->open(ZXKM_GuideUpperDial::kByKey);
    EXPECT_TRUE(editor->anyGuideOpen());

    // A second opening builds a fresh set, and the lists hold only the new controls.
    editor->close();
    EXPECT_EQ(editor->compKnobs().count(), 0);
    editor->open(ZPoint{0, 0});
    EXPECT_EQ(editor->compKnobs().count(), 7);
    for (int i = 0; i < editor->eqGuides().count(); ++i) {
        EXPECT_TRUE(editor->getPaneList().contains(editor->eqGuides().get(i)));
    }
    editor->close();
}


TEST_F(EditorLayoutTest, MonoShowsOneLevelMeterAtTheRightAndTheBackPictureOverTheLeft)
{
    struct Case
    {
        ChannelStripLayout layout;
        bool rightMeter;
        bool back;
        ZRect left;
        const char* background;
    };
    for (const Case& c : {Case{ChannelStripLayout::Stereo, true, false, {504, 59, 509, 131}, "vlcs_bak.png"},
                          Case{ChannelStripLayout::Mono, false, true, {512, 59, 517, 131}, "MONO_vlcs_bak.png"}}) {
        auto editor = openStrip(c.layout);
        ZRect rect;
        ASSERT_NE(pane(*editor, 1, 0), nullptr);
        // The level meters: tag 1 and 2 among the meters.
        for (int i = 0; i < editor->getMeterList().count(); ++i) {
            ZControl* m = editor->getMeterList().get(i);
            if (m->getTag() == 2) {
                EXPECT_EQ(m->isVisible(), c.rightMeter);
            }
            if (m->getTag() == 1) {
                m->getRect(rect);
                EXPECT_EQ(rect, c.left);
            }
        }
        EXPECT_EQ(pane(*editor, 30005)->isVisible(), c.back);
        EXPECT_EQ(editor->getBackgroundName(), c.background);
        editor->close();
    }
}

TEST_P(EditorScenarioTest, PollingPushesMorphFirstAndOnlyWhatChanged)
{
    auto editor = openStrip(GetParam());
    editor->pollParameters();
    editor->pushed.clear();
    struct Case
    {
        std::vector<int32_t> change;
        std::vector<int32_t> pushed;
    };
    const Case cases[] = {{{}, {}}, {{kCsMorph}, {kCsMorph}}, {{kCsMidGain, kCsAttack}, {kCsMorph, kCsAttack, kCsMidGain}}};
    for (const Case& c : cases) {
        for (int32_t index : c.change) {
            storage_->setNormalized(index, storage_->getNormalized(index) == 0.5f ? 0.25f : 0.5f);
        }
        editor->pushed.clear();
        editor->pollParameters();
        EXPECT_EQ(editor->pushed, c.pushed);
    }
    // A device change of another parameter than the morph name changes nothing.
    Korvat::Vst::ZDeviceChangeRecord other{59, 0, 3, u""};
    editor->setDirty(false);
    EXPECT_TRUE(editor->setProperty(20000, &other));
    editor->close();
}

// --- Interaction ---------------------------------------------------------------------------------

bool lit(ZPane* pane)
{
    if (auto* knob = dynamic_cast<ZDrawAnim*>(pane)) {
        ZAnimStyle style;
        knob->getAnimStyle(style);
        return style.source.x != 0;
    }
    if (auto* field = dynamic_cast<ZDrawFont*>(pane)) {
        ZFontStyle style;
        field->getFontStyle(style);
        return style.source.x != 0;
    }
    return false;
}

TEST_P(EditorScenarioTest, TouchingMorphLightsWhatItMovesButNeverTheDrive)
{
    auto editor = openStrip(GetParam());
    ZPane* morph = pane(*editor, kCsMorph);
    editor->valueChangedInt(1, reinterpret_cast<intptr_t>(morph));
    struct Row
    {
        int32_t tag;
        int nth;
        bool on;
    };
    // Small knob (0), panel field (2) of each tag; the Drive knob (0) and field (1).
    const Row rows[] = {{kCsAttack, 0, true},  {kCsAttack, 2, true},   {kCsMidGain, 0, true}, {kCsTotalGain, 2, true},
                        {kCsDrive, 0, false},  {kCsDrive, 1, false}};
    for (const Row& r : rows) {
        EXPECT_EQ(lit(pane(*editor, r.tag, r.nth)), r.on) << r.tag << "#" << r.nth;
    }
    EXPECT_TRUE(pane(*editor, 30014)->isVisible());
    EXPECT_EQ(editor->getEqGraph()->getSelectedBand(), 0);
    EXPECT_TRUE(dynamic_cast<ZControl*>(pane(*editor, 30007))->getBoolValue()); // the mid LED
    editor->valueChangedInt(0, reinterpret_cast<intptr_t>(morph));
    for (const Row& r : rows) {
        EXPECT_FALSE(lit(pane(*editor, r.tag, r.nth))) << r.tag << "#" << r.nth;
    }
    EXPECT_FALSE(pane(*editor, 30014)->isVisible());
    EXPECT_EQ(editor->getEqGraph()->getSelectedBand(), -1);
    // A field in use lights its own knob; the Drive field activates the Drive knob.
    editor->valueChangedInt(2, reinterpret_cast<intptr_t>(pane(*editor, kCsLowGain, 2)));
    EXPECT_TRUE(lit(pane(*editor, kCsLowGain, 0)));
    EXPECT_EQ(editor->getEqGraph()->getSelectedBand(), 1);
    editor->valueChangedInt(4, reinterpret_cast<intptr_t>(pane(*editor, kCsLowGain, 2)));
    EXPECT_FALSE(lit(pane(*editor, kCsLowGain, 0)));
    editor->valueChangedInt(2, reinterpret_cast<intptr_t>(pane(*editor, kCsDrive, 1)));
    EXPECT_TRUE(dynamic_cast<ZXKM_EditDialImp*>(pane(*editor, kCsDrive))->isActive());
    editor->close();
}

TEST_P(EditorScenarioTest, BypassedSectionsGreyOutAndTotalGainFollowsBoth)
{
    auto editor = openStrip(GetParam());
    struct Case
    {
        bool compBypassed;
        bool eqBypassed;
        bool compLive;
        bool eqLive;
        bool totalLive;
    };
    const Case cases[] = {{false, false, true, true, true},
                          {true, false, false, true, true},
                          {false, true, true, false, true},
                          {true, true, false, false, false}};
    for (const Case& c : cases) {
        editor->setParameterFromGui(kCsCompressorBypass, c.compBypassed ? 1.0f : 0.0f);
        editor->setParameterFromGui(kCsEqualizerBypass, c.eqBypassed ? 1.0f : 0.0f);
        host.endEdits();
        struct Probe
        {
            int32_t tag;
            int nth;
            bool live;
        };
        const Probe probes[] = {{kCsAttack, 0, c.compLive},   {kCsAttack, 2, c.compLive}, {kCsKnee, 0, c.compLive},
                                {kCsDrive, 0, true},          {kCsMidGain, 0, c.eqLive},  {kCsMidGain, 2, c.eqLive},
                                {30010, 0, c.eqLive},         {kCsTotalGain, 0, c.totalLive},
                                {kCsTotalGain, 2, c.totalLive}};
        for (const Probe& p : probes) {
            ZPane* control = pane(*editor, p.tag, p.nth);
            EXPECT_EQ(control->isEnabled(), p.live) << p.tag << "#" << p.nth << " comp " << c.compBypassed << " eq " << c.eqBypassed;
            EXPECT_EQ(control->isMouseEnabled(), p.live) << p.tag << "#" << p.nth;
        }
        EXPECT_EQ(pane(*editor, 30002)->isVisible(), c.compBypassed);
        EXPECT_EQ(pane(*editor, 30003)->isVisible(), c.eqBypassed);
        EXPECT_EQ(pane(*editor, 30004)->isVisible(), !c.totalLive);
    }
    editor->close();
}

TEST_P(EditorScenarioTest, TheAboutBoxOpensFromItsButtonAndClosesWithAClickAnywhere)
{
    auto editor = openStrip(GetParam());
    auto d = lx62::gui::test::EditorDriver(*editor, host, event_);
    d.down(ZPoint{100, 18});
    d.up(ZPoint{100, 18});
    EXPECT_TRUE(pane(*editor, 30013)->isVisible());
    EXPECT_TRUE(pane(*editor, 30000)->isVisible());
    EXPECT_FALSE(pane(*editor, kCsMorph)->isMouseEnabled());
    d.rest();
    d.down(ZPoint{400, 250});
    d.up(ZPoint{400, 250});
    EXPECT_FALSE(pane(*editor, 30013)->isVisible());
    EXPECT_FALSE(pane(*editor, 30000)->isVisible());
    EXPECT_TRUE(pane(*editor, kCsMorph)->isMouseEnabled());
    editor->close();
}

TEST_P(EditorScenarioTest, MouseAndKeysExcludeEachOther)
{
    auto editor = openStrip(GetParam());
    auto d = lx62::gui::test::EditorDriver(*editor, host, event_);
    const float drive = storage_->getNormalized(kCsDrive);
    ASSERT_TRUE(d.down(ZPoint{202, 191})); // the Drive knob
    EXPECT_FALSE(d.keyDown(16)); // a key while the mouse is busy
    d.keyUp(16);
    EXPECT_EQ(storage_->getNormalized(kCsDrive), drive);
    d.up(ZPoint{202, 191});
    editor->setFocusPane(pane(*editor, kCsDrive));
    EXPECT_TRUE(d.keyDown(16));
    EXPECT_FALSE(d.down(ZPoint{400, 250})); // a press while a key is held
    d.keyUp(16);
    EXPECT_GT(storage_->getNormalized(kCsDrive), drive);
    editor->close();
}

TEST_P(EditorScenarioTest, PressingAnotherKnobClosesTheOpenGuide)
{
    auto editor = openStrip(GetParam());
    auto d = lx62::gui::test::EditorDriver(*editor, host, event_);
    ASSERT_TRUE(d.wheel(ZPoint{393, 195}, 1)); // opens the mid gain's guide
    auto* guide = dynamic_cast<ZXKM_GuideUpperDial*>(pane(*editor, kCsMidGain, 1));
    ASSERT_NE(guide, nullptr);
    EXPECT_FALSE(guide->isClosed());
    d.rest();
    d.down(ZPoint{202, 191}); // the Drive knob
    d.up(ZPoint{202, 191});
    EXPECT_EQ(guide->getState(), ZXKM_GuideUpperDial::kClosing);
    editor->close();
}

TEST_P(EditorScenarioTest, TheCoverFollowsTheDeviceFlag)
{
    auto editor = openStrip(GetParam());
    auto d = lx62::gui::test::EditorDriver(*editor, host, event_);
    struct Case
    {
        uint8_t flag;
        bool covered;
    };
    // The remembered state starts detached: only a change shows or hides the cover.
    for (const Case& c : {Case{0, false}, Case{1, false}, Case{0, true}, Case{1, false}}) {
        storage_->setDeviceFlag(c.flag);
        d.idle(ZPoint{10, 10});
        EXPECT_EQ(pane(*editor, 30015)->isVisible(), c.covered) << int(c.flag);
        EXPECT_EQ(editor->getRootView()->isMouseEnabled(), !c.covered);
    }
    editor->close();
}

// Losing the window's focus (as the window layer reports it) ends what the focus pane was doing:
// a touched small knob goes dark, a Drive knob in use lets go, and the mouse is no longer busy.
TEST_P(EditorScenarioTest, LosingTheFocusEndsTheFocusPanesActivity)
{
    auto editor = openStrip(GetParam());
    auto d = lx62::gui::test::EditorDriver(*editor, host, event_);
    ASSERT_TRUE(d.down(ZPoint{89, 71})); // the Attack knob, held
    EXPECT_TRUE(lit(pane(*editor, kCsAttack, 0)));
    editor->focusLost();
    EXPECT_FALSE(lit(pane(*editor, kCsAttack, 0)));
    d.up(ZPoint{89, 71});
    editor->focusGained();
    d.rest();
    ASSERT_TRUE(d.down(ZPoint{202, 191})); // the Drive knob, held
    auto* drive = dynamic_cast<ZXKM_EditDialImp*>(pane(*editor, kCsDrive));
    ASSERT_NE(drive, nullptr);
    EXPECT_TRUE(drive->isActive());
    editor->focusLost();
    EXPECT_FALSE(drive->isActive());
    // The press that was under way no longer holds the keys off.
    editor->setFocusPane(pane(*editor, kCsDrive));
    EXPECT_TRUE(d.keyDown(16));
    d.keyUp(16);
    editor->close();
}

INSTANTIATE_TEST_SUITE_P(Builds, EditorScenarioTest,
                         ::testing::Values(ChannelStripLayout::Stereo, ChannelStripLayout::Mono),
                         [](const ::testing::TestParamInfo<ChannelStripLayout>& info) {
                             return info.param == ChannelStripLayout::Mono ? std::string("Mono") : std::string("Stereo");
                         });

} // namespace
} // namespace chstrip_editor_test
