#include "plugins/channelstrip/editor/ZChannel_StripEditor.h"

#include "framework/core/parameters/ZK2XParameterStorage.h"
#include "framework/core/parameters/ZParameterStorageBase.h"
#include "framework/core/vst/ZPJVst3ControllerWrapper.h"
#include "framework/gui/controls/ZPicture.h"
#include "framework/gui/panes/ZEditorWrapper.h"
#include "framework/gui/panes/ZEvent.h"
#include "framework/gui/panes/ZView.h"
#include "plugins/channelstrip/dsp/ChannelStripParameters.h"
#include "plugins/channelstrip/editor/ChStripGraphGeometry.h"
#include "plugins/channelstrip/editor/browser/ChStripMorphApply.h"
#include "plugins/channelstrip/editor/browser/ZXKM_FileDialog.h"
#include "plugins/channelstrip/editor/controls/ZXKM_Dials.h"
#include "plugins/channelstrip/editor/controls/ZXKM_GuideDials.h"
#include "plugins/channelstrip/editor/controls/ZXKM_Panels.h"
#include "plugins/channelstrip/editor/controls/ZXKM_Switches.h"
#include "plugins/channelstrip/editor/controls/ZXKM_ValueFields.h"
#include "plugins/channelstrip/editor/graphs/ZXKM_CompGraph.h"
#include "plugins/channelstrip/editor/graphs/ZXKM_EqGraph.h"
#include "plugins/channelstrip/library/VLRD_Library.h"
#include "plugins/channelstrip/plugin/ChStripParameters.h"
#include "plugins/channelstrip/plugin/ZChannel_StripEffect.h"
#include "plugins/channelstrip/plugin/ZChannel_StripStorage.h"

#include <cstdio>
#include <string>

using lx62::chstrip::VLRD_Data;
using lx62::chstrip::VLRD_Manager;
using lx62::chstrip::ZChannel_StripEffect;

namespace {

constexpr int kAngleFlags = 4;
// How long the name button tells of a refused choice before it shows the name again.
constexpr uint32_t kNoticeMs = 4000;
constexpr const char* kGlyphs = "0123456789 .,=/F-+kIN";
constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 11;
constexpr int kRightMiddle = 20;
constexpr ZColor kWhite{255, 255, 255};
constexpr ZColor kBandNormal{0, 116, 138};
constexpr ZColor kBandHighlight{103, 254, 255};
constexpr ZColor kBandDisabled{80, 80, 80};
constexpr int32_t kEffectCore = 1;
constexpr int32_t kEffectHub = 0;
constexpr int32_t kStateRestored = 10004;
constexpr int32_t kFirstStateNotice = 10001;

ZRect geometryRect(const ChStripGraphGeometry::Rect& r)
{
    return ZRect{r.left, r.top, r.right, r.bottom};
}

} // namespace

ZChannel_StripEditor::ZChannel_StripEditor(ZEditorWrapper* host, ChannelStripLayout layout)
    : ZOldHoverGuiEditor(host), layout_(layout),
      backgroundName_(layout == ChannelStripLayout::Stereo ? "vlcs_bak.png" : "MONO_vlcs_bak.png")
{
    setSize(560, 315);
}

ZChannel_StripEditor::~ZChannel_StripEditor()
{
    clearLists();
}

void ZChannel_StripEditor::clearLists()
{
    for (auto* list : {&compKnobs_, &eqKnobs_, &compGuides_, &eqGuides_, &compFields_, &eqFields_,
                       &compFloating_, &eqFloating_}) {
        list->removeAll(false);
    }
}

ZChannel_StripEffect* ZChannel_StripEditor::stripEffect()
{
    ZEffect* effect = nullptr;
    return getEffectProperty(kEffectHub, &effect) ? dynamic_cast<ZChannel_StripEffect*>(effect) : nullptr;
}

ZControl* ZChannel_StripEditor::control(int32_t tag) const
{
    for (int i = 0; i < const_cast<ZChannel_StripEditor*>(this)->getControlList().count(); ++i) {
        ZControl* c = const_cast<ZChannel_StripEditor*>(this)->getControlList().get(i);
        if (c && c->getTag() == tag) {
            return c;
        }
    }
    return nullptr;
}

// --- Building ------------------------------------------------------------------------------------

void ZChannel_StripEditor::onOpen()
{
    setBackground(backgroundName_.c_str());
    mouseBusy_ = keyBusy_ = false;
    VLRD_Manager* manager = nullptr;
    if (getEffectProperty(lx62::chstrip::kPropertyMorphLibrary, &manager)) {
        setManager(manager);
    }
    buildCompressor();
    buildEqualizer();
    buildBottom();
    buildOverlays();
    compressorSectionState();
    equalizerSectionState();
    totalGainState();
    showMeterLayout();
    refreshMorphName();
    // Opened while the linked device is away: covered from the first paint. The watch in the idle
    // uncovers it once the device is attached.
    if (auto* storage = dynamic_cast<ZK2XParameterStorage*>(getParameterStorage());
        storage && storage->isLinkedDeviceAway()) {
        deviceAttached(false);
    }
}

ZXKM_GuideLowerDial* ZChannel_StripEditor::addSmallKnob(const SmallKnob& s,
                                                        ZTemplateObjectCollection<ZControl>& list)
{
    auto* knob = createGuideLowerDial(
        this, s.knob, s.tag, getBitmap(s.centred ? "vlcs_knb_cet.png" : "vlcs_knb.png"),
        getBitmap(backgroundName_.c_str()), 101, 13, kAngleFlags, 30, 330, 7, 7, 0, 1, 2);
    addControlToBackground(knob);
    list.add(knob);
    return knob;
}

void ZChannel_StripEditor::addGuide(ZXKM_GuideLowerDial* knob, const SmallKnob& s,
                                    ZTemplateObjectCollection<ZControl>& guides)
{
    auto* guide =
        createGuideUpperDial(this, ZPoint{s.knob.left, s.knob.top}, ZPoint{13, 13}, ZPoint{107, 107}, s.tag,
                             getBitmap(s.centred ? "vlcs_knb_gid_cet.png" : "vlcs_knb_gid.png"), 101, 107,
                             kAngleFlags, 30, 330, 54, 54);
    knob->setGuide(guide);
    guide->setLowerDial(knob);
    addControlToBackgroundHover(guide);
    guides.add(guide);
}

ZXKM_FontTextEdit* ZChannel_StripEditor::addPanelField(int32_t tag, const ZRect& rect)
{
    ZEditorWrapper* host = getEditorWrapper();
    auto* field = createXKMFontTextEdit(this, rect, tag, getBitmap("vlcs_fon.png"), kGlyphs, kGlyphWidth,
                                        kGlyphHeight, kRightMiddle, ZPoint{0, 0}, 3, 0, 1, 2,
                                        host ? host->createTextEditImp() : nullptr);
    ZBitmap* back = getBitmap(backgroundName_.c_str());
    field->setBackBitmap(back, ZPoint{rect.left, rect.top});
    field->setDisabledBackBitmap(back, ZPoint{rect.left, rect.top});
    field->setAnalyzer(new ZK2XTextAnalyzer(tag, this));
    // Typed values show as the panel's: the font's ink on the dark glass of the wells.
    field->setFieldColours(ZTextEditColours{ZColor{14, 18, 20}, ZColor{159, 232, 244}});
    addControlToBackground(field);
    return field;
}

void ZChannel_StripEditor::addFieldPair(const SmallKnob& s, ZTemplateObjectCollection<ZControl>& fields,
                                        ZTemplateObjectCollection<ZControl>& floating,
                                        ZTemplateObjectCollection<ZControl>& guides)
{
    const ZRect rect{s.field.x, s.field.y, s.field.x + s.width, s.field.y + kGlyphHeight};
    ZXKM_FontTextEdit* panel = addPanelField(s.tag, rect);
    fields.add(panel);
    auto* copy = createXKMFontTextEdit(this, rect, s.tag, getBitmap("vlcs_fon.png"), kGlyphs, kGlyphWidth,
                                       kGlyphHeight, kRightMiddle, ZPoint{kGlyphWidth, 0}, 0, 1, 1, 2);
    copy->setBackBitmap(getBitmap(backgroundName_.c_str()), ZPoint{rect.left, rect.top});
    copy->hide();
    addControlToBackgroundHover(copy);
    floating.add(copy);
    for (int i = 0; i < guides.count(); ++i) {
        if (auto* guide = dynamic_cast<ZXKM_GuideUpperDial*>(guides.get(i));
            guide && guide->getTag() == s.tag) {
            guide->setValueFields(panel, copy);
        }
    }
}

void ZChannel_StripEditor::buildCompressor()
{
    addControlToBackground(createBitmapPicture(this, ZRect{27, 57, 236, 233}, kCompBack,
                                               getBitmap("vlcs_bak_cmp.png"), ZPoint{0, 0}));
    const ZRect zones[3] = {{29, 136, 67, 149}, {66, 136, 110, 149}, {109, 136, 146, 149}};
    addControlToBackground(createKneeSwitch(this, ZRect{29, 136, 146, 149}, kCsKnee,
                                            getBitmap("vlcs_tsw.png"), getBitmap("vlcs_tsw.png"), 3, 13,
                                            zones));
    const SmallKnob knobs[] = {
        {kCsAttack, {83, 65, 96, 78}, false, {109, 66}, 25},
        {kCsRelease, {83, 83, 96, 96}, false, {109, 84}, 25},
        {kCsRatio, {83, 101, 96, 114}, false, {109, 102}, 25},
        {kCsSideChainFrequency, {83, 197, 96, 210}, false, {104, 198}, 30},
        {kCsSideChainGain, {83, 215, 96, 228}, true, {109, 216}, 25},
        {kCsSideChainQ, {83, 179, 96, 192}, false, {109, 180}, 25},
    };
    std::vector<ZXKM_GuideLowerDial*> lowers;
    for (const SmallKnob& s : knobs) {
        lowers.push_back(addSmallKnob(s, compKnobs_));
    }
    auto* drive =
        createDriveDial(this, ZRect{174, 163, 230, 219}, kCsDrive, getBitmap("vlcs_knb_drv.png"),
                        getBitmap(backgroundName_.c_str()), 101, 56, kAngleFlags, 30, 330, 28, 28, 0, 1, 2);
    addControlToBackground(drive);
    compKnobs_.add(drive);
    for (size_t i = 0; i < lowers.size(); ++i) {
        addGuide(lowers[i], knobs[i], compGuides_);
    }
    // The fields in the table's order: 1, 2, 3, 9, 8, then 7.
    for (size_t i : {0u, 1u, 2u, 5u, 4u, 3u}) {
        addFieldPair(knobs[i], compFields_, compFloating_, compGuides_);
    }
    compFields_.add(addPanelField(kCsDrive, ZRect{190, 221, 215, 232}));
    auto* reduction =
        createXKMAnimVuMeter(this, ZRect{244, 59, 249, 130}, 0, ZXKM_AnimVuMeter::kGainReduction,
                             getBitmap("vlcs_lmt_cmp.png"), 37, 71, ZPoint{0, 0});
    reduction->setDisabledAnimStrip(getBitmap("vlcs_lmt_cmp.png"), 37, 71, ZPoint{5, 0});
    addMeterToBackground(reduction, 0);
}

void ZChannel_StripEditor::buildEqualizer()
{
    addControlToBackground(createBitmapPicture(this, ZRect{283, 138, 533, 217}, kEqBack,
                                               getBitmap("vlcs_bak_eq.png"), ZPoint{0, 0}));
    addControlToBackground(createBitmapPicture(this, ZRect{283, 218, 533, 239}, kEqBackLower,
                                               getBitmap("vlcs_bak_eq.png"), ZPoint{0, 80}));
    const SmallKnob knobs[] = {
        {kCsTotalGain, {474, 223, 487, 236}, true, {495, 224}, 25},
        {kCsHighFrequency, {474, 171, 487, 184}, false, {490, 172}, 30},
        {kCsHighGain, {474, 189, 487, 202}, true, {495, 190}, 25},
        {kCsMidFrequency, {387, 171, 400, 184}, false, {403, 172}, 30},
        {kCsMidGain, {387, 189, 400, 202}, true, {408, 190}, 25},
        {kCsMidQ, {387, 153, 400, 166}, false, {408, 154}, 25},
        {kCsLowFrequency, {300, 171, 313, 184}, false, {316, 172}, 30},
        {kCsLowGain, {300, 189, 313, 202}, true, {321, 190}, 25},
    };
    std::vector<ZXKM_GuideLowerDial*> lowers;
    for (const SmallKnob& s : knobs) {
        lowers.push_back(addSmallKnob(s, eqKnobs_));
    }
    for (size_t i = 0; i < lowers.size(); ++i) {
        addGuide(lowers[i], knobs[i], eqGuides_);
    }
    // The table's order: 17, 11, 16, 13, 14, then 10, 15, 12.
    for (size_t i : {0u, 2u, 7u, 4u, 5u, 1u, 6u, 3u}) {
        addFieldPair(knobs[i], eqFields_, eqFloating_, eqGuides_);
    }
    struct Led
    {
        int32_t tag;
        ZRect rect;
        const char* bitmap;
    };
    for (const Led& led : {Led{kLedLow, {283, 138, 309, 151}, "vlcs_led_low.png"},
                           Led{kLedMid, {370, 138, 393, 151}, "vlcs_led_mid.png"},
                           Led{kLedHigh, {457, 138, 484, 151}, "vlcs_led_hig.png"}}) {
        addControlToBackground(
            ::createAnimPicture(this, led.rect, led.tag, getBitmap(led.bitmap), 2, 13, ZPoint{0, 0}));
    }
    for (int32_t meter : {1, 2}) {
        const ZRect rect = meter == 1 ? ZRect{504, 59, 509, 131} : ZRect{512, 59, 517, 131};
        auto* level = createXKMAnimVuMeter(this, rect, meter, meter, getBitmap("vlcs_lmt_eq.png"), 35, 72,
                                           ZPoint{0, 0});
        level->setDisabledAnimStrip(getBitmap("vlcs_lmt_eq.png"), 35, 72, ZPoint{5, 0});
        addMeterToBackground(level, meter);
    }
    addControlToBackground(createBitmapPicture(this, ZRect{501, 58, 510, 132}, kMeterBack,
                                               getBitmap("vlcs_bak_met_eq.png"), ZPoint{0, 0}));
}

void ZChannel_StripEditor::buildBottom()
{
    auto* comp = createXKMAnimOnOffButton(this, ZRect{5, 265, 76, 302}, kCsCompressorBypass,
                                          getBitmap("vlcs_nsw_cmp.png"), 2, 37, ZPoint{0, 0}, 2, 3);
    comp->setClickRect(ZRect{17, 275, 44, 291});
    addControlToBackground(comp);
    auto* eq = createXKMAnimOnOffButton(this, ZRect{484, 265, 555, 302}, kCsEqualizerBypass,
                                        getBitmap("vlcs_nsw_eq.png"), 2, 37, ZPoint{0, 0}, 2, 3);
    eq->setClickRect(ZRect{516, 275, 543, 291});
    addControlToBackground(eq);
    addControlToBackground(createMorphDial(this, ZRect{198, 214, 362, 306}, kCsMorph,
                                           getBitmap("vlcs_knb_mrp.png"), getBitmap(backgroundName_.c_str()),
                                           101, 92, kAngleFlags, 60, 300, 82, 40, 0, 1, 2,
                                           ZRect{42, 0, 122, 80}, ZRect{0, 90, 164, 92}));

    Channel_Strip* core = nullptr;
    getEffectProperty(kEffectCore, &core);
    auto* comp_graph = createCompGraph(this, geometryRect(ChStripGraphGeometry::kCompControl),
                                       geometryRect(ChStripGraphGeometry::kCompPlot), kCompGraph,
                                       getBitmap("vlcs_bak_glp_cmp.png"), getBitmap("vlcs_bak_glp_cmp.png"),
                                       ZColor{204, 204, 204}, ZColor{102, 102, 102}, 2);
    addControlToBackground(comp_graph);
    comp_graph->setCore(core);
    eqGraph_ = createEqGraph(
        this, geometryRect(ChStripGraphGeometry::kEqControl), geometryRect(ChStripGraphGeometry::kEqPlot),
        kEqGraph, getBitmap("vlcs_bak_glp_eq.png"), getBitmap("vlcs_bak_glp_eq.png"), ZRect{0, 0, 11, 11}, 2,
        getBitmap("vlcs_mkr_low.png"), getBitmap("vlcs_mkr_mid.png"), getBitmap("vlcs_mkr_hig.png"));
    addControlToBackground(eqGraph_);
    eqGraph_->setCore(core);
    eqGraph_->setBandStyle(0, 1, kWhite, kWhite, ZColor{128, 128, 128}, 51);
    for (int band = 1; band <= 3; ++band) {
        eqGraph_->setBandStyle(band, 1, kBandNormal, kBandHighlight, kBandDisabled, 255);
    }
    addControlToBackground(createVLRDTextButton(this, ZRect{314, 6, 531, 27}, kNameButton,
                                                getBitmap("vlcs_pdm.png"), ZPoint{0, 0}, ZRect{4, 4, 196, 17},
                                                11, ZColor{171, 240, 251}, 1, 200));
}

void ZChannel_StripEditor::buildOverlays()
{
    browser_ = lx62::chstrip::createMorphBrowser(*this, manager_);
    addControlToBackgroundHover(browser_);

    addControlToBackground(createXKMClickButton(this, ZRect{32, 10, 226, 27}, kAboutButton, 1, 200));
    char version[256];
    std::snprintf(version, sizeof version, "%s Ver %s", "Velora", "1.0.0");
    auto* about = createAboutPicture(this, ZRect{0, 0, 560, 315}, kAbout, getBitmap("vlcs_bak_abt.png"),
                                     ZPoint{0, 0}, version, ZRect{20, 275, 260, 286},
                                     "Copyright Zelvane Corporation. All rights reserved.",
                                     ZRect{20, 289, 640, 300}, 10, kWhite);
    about->hide();
    addControlToBackgroundHover(about);
    auto* closer = createXKMClickButton(this, ZRect{0, 0, 560, 315}, kFullWindowButton, 1, 200);
    closer->setClosedByKeys(true);
    closer->hide();
    addControlToBackground(closer);
    auto* light = createBitmapPicture(this, ZRect{0, 0, 560, 315}, kMorphLight, getBitmap("vlcs_bak_on.png"),
                                      ZPoint{0, 0});
    light->hide();
    addControlToBackgroundHover(light);
    cover_ =
        createBitmapPicture(this, ZRect{0, 0, 560, 315}, kCover, getBitmap("vlcs_bak_ave.png"), ZPoint{0, 0});
    cover_->hide();
    addControlToBackgroundHover(cover_);
}

// --- Meters, name and properties -----------------------------------------------------------------

void ZChannel_StripEditor::showMeterLayout()
{
    if (!getParameterStorage()) {
        return;
    }
    ZControl* right = nullptr;
    ZControl* left = nullptr;
    for (int i = 0; i < getMeterList().count(); ++i) {
        ZControl* meter = getMeterList().get(i);
        if (meter && meter->getTag() == 2) {
            right = meter;
        } else if (meter && meter->getTag() == 1) {
            left = meter;
        }
    }
    ZControl* back = control(kMeterBack);
    const bool stereo = layout_ == ChannelStripLayout::Stereo;
    if (right) {
        stereo ? right->show() : right->hide();
    }
    if (back) {
        stereo ? back->hide() : back->show();
    }
    if (left) {
        left->setRect(stereo ? ZRect{504, 59, 509, 131} : ZRect{512, 59, 517, 131});
    }
    setDirty(true);
}

void ZChannel_StripEditor::setManager(VLRD_Manager* manager)
{
    manager_ = manager;
}

void ZChannel_StripEditor::refreshMorphName()
{
    if (!manager_) {
        return;
    }
    lx62::chstrip::refreshMorphName(*manager_, stripEffect());
    if (browserVisible()) {
        // What the device now holds is what a refused choice goes back to.
        loadedAtOpen_ = manager_->getCurrent();
        browser_->refresh();
        browser_->setDirty(true);
    }
}

bool ZChannel_StripEditor::setProperty(int32_t type, void* value)
{
    if (type >= kFirstStateNotice && type < kStateRestored) {
        return true;
    }
    if (type == kStateRestored) {
        if (ZControl* name = control(kNameButton)) {
            name->setDirty(true);
        }
        return true;
    }
    if (type == Korvat::Vst::ZPJVst3ControllerWrapper::kDeviceChangeProperty) {
        const auto* change = static_cast<const Korvat::Vst::ZDeviceChangeRecord*>(value);
        if (change && change->deviceId == lx62::chstrip::kMorphSystemName) {
            refreshMorphName();
            setDirty(true);
        }
        return true;
    }
    return ZOldHoverGuiEditor::setProperty(type, value);
}

void ZChannel_StripEditor::setSampleRate(double rate)
{
    ZOldHoverGuiEditor::setSampleRate(rate);
    if (eqGraph_) {
        eqGraph_->setDirty(true);
    }
}

void ZChannel_StripEditor::pollParameters()
{
    ZParameterStorageBase* storage = getParameterStorage();
    if (getControlList().count() == 0 || !storage) {
        return;
    }
    storage->copyCurrentValues(current_);
    // A value the storage holds but the controls do not show counts as changed too: a knob the
    // person turned shows the value the pointer chose, while a linked storage holds the device's
    // step nearest to it (or keeps its step when the move stays within it).
    const auto changed = [this](size_t i) {
        return i >= previous_.size() || !(current_[i] == previous_[i]) || !showsValue(i, current_[i]);
    };
    bool any = false;
    for (size_t i = 0; i < current_.size() && !any; ++i) {
        any = changed(i);
    }
    if (!any) {
        return;
    }
    // Morph first: its push ends the edited look before the parameters it moved arrive.
    if (static_cast<size_t>(kCsMorph) < current_.size()) {
        setParameter(kCsMorph, current_[kCsMorph]);
    }
    for (size_t i = 0; i < current_.size(); ++i) {
        if (static_cast<int32_t>(i) != kCsMorph && changed(i)) {
            setParameter(static_cast<int32_t>(i), current_[i]);
        }
    }
    previous_ = current_;
}

// --- Interaction ---------------------------------------------------------------------------------

ZControl* ZChannel_StripEditor::inList(ZTemplateObjectCollection<ZControl>& list, int32_t tag)
{
    for (int i = 0; i < list.count(); ++i) {
        if (ZControl* c = list.get(i); c && c->getTag() == tag) {
            return c;
        }
    }
    return nullptr;
}

bool ZChannel_StripEditor::bypassed(int32_t parameter) const
{
    const ZParameterStorageBase* storage = getParameterStorage();
    return storage && storage->getNormalized(parameter) >= 0.5f;
}

bool ZChannel_StripEditor::browserVisible() const
{
    return browser_ && browser_->isShown();
}

void ZChannel_StripEditor::valueChanged(int32_t tag, float value)
{
    ZOldHoverGuiEditor::valueChanged(tag, value);
    switch (tag) {
    case kAboutButton:
        showAboutBox(true);
        break;
    case kFullWindowButton:
        showAboutBox(false);
        break;
    case kNameButton:
        openBrowser();
        break;
    case kBrowser:
        closeBrowser();
        break;
    default:
        break;
    }
}

void ZChannel_StripEditor::valueChangedInt(int32_t code, intptr_t sender)
{
    auto* pane = reinterpret_cast<ZControl*>(sender);
    if (!pane || code < 0 || code > 4) {
        return;
    }
    if (code <= 1) {
        knobActivity(pane, code == 1);
    } else {
        fieldActivity(pane, code);
    }
}

void ZChannel_StripEditor::knobActivity(ZPane* sender, bool on)
{
    if (sender->getTag() != kEqGraph) {
        highlight(sender->getTag(), on);
        return;
    }
    if (!eqGraph_) {
        return;
    }
    static const std::vector<int32_t> kBandParameters[4] = {{},
                                                            {kCsLowFrequency, kCsLowGain},
                                                            {kCsMidFrequency, kCsMidGain, kCsMidQ},
                                                            {kCsHighFrequency, kCsHighGain}};
    const int band = eqGraph_->getSelectedBand();
    if (band >= 1 && band <= 3) {
        for (int32_t tag : kBandParameters[band]) {
            highlight(tag, on);
        }
    }
}

void ZChannel_StripEditor::fieldActivity(ZPane* sender, int32_t code)
{
    if (sender->getTag() == kCsDrive) {
        // The Drive knob lights and goes dark by itself after its hold time.
        auto* drive = dynamic_cast<ZXKM_DriveDial*>(inList(compKnobs_, kCsDrive));
        auto* field = dynamic_cast<ZXKM_FontTextEdit*>(sender);
        if (drive && field) {
            drive->activate(field->getLastActivity());
        }
        return;
    }
    highlight(sender->getTag(), code != 4);
}

void ZChannel_StripEditor::highlight(int32_t tag, bool on)
{
    if (tag == kCsMorph) {
        if (auto* morph = dynamic_cast<ZXKM_MorphDial*>(control(kCsMorph))) {
            morph->setHighlight(on, true);
        }
        if (ZControl* light = control(kMorphLight)) {
            on ? light->show() : light->hide();
        }
    }
    highlightCompressor(tag, on);
    highlightEqualizer(tag, on);
}

void ZChannel_StripEditor::highlightCompressor(int32_t tag, bool on)
{
    const bool redraw = !bypassed(kCsCompressorBypass);
    const bool all = tag == kCsMorph;
    for (int i = 0; i < compFields_.count(); ++i) {
        auto* field = dynamic_cast<ZXKM_FontTextEdit*>(compFields_.get(i));
        if (!field || (!all && field->getTag() != tag)) {
            continue;
        }
        // The Morph knob never moves the Drive: its controls stay dark.
        const bool drive = field->getTag() == kCsDrive;
        field->setHighlight(on && !(all && drive), redraw);
        ZControl* knob = inList(compKnobs_, field->getTag());
        if (auto* small = dynamic_cast<ZXKM_GuideLowerDial*>(knob)) {
            small->setHighlight(on, redraw);
        } else if (auto* driveKnob = dynamic_cast<ZXKM_DriveDial*>(knob)) {
            driveKnob->setHighlight(on && !all, true);
        }
    }
    if (all) {
        if (auto* knee = dynamic_cast<ZXKM_KneeSwitch*>(control(kCsKnee))) {
            knee->setHighlight(on, redraw);
        }
    }
}

void ZChannel_StripEditor::highlightEqualizer(int32_t tag, bool on)
{
    const bool eqBypassed = bypassed(kCsEqualizerBypass);
    const bool all = tag == kCsMorph;
    int band = -1;
    for (int i = 0; i < eqFields_.count(); ++i) {
        auto* field = dynamic_cast<ZXKM_FontTextEdit*>(eqFields_.get(i));
        if (!field || (!all && field->getTag() != tag)) {
            continue;
        }
        const int32_t fieldTag = field->getTag();
        // Total Gain stays live while the compressor runs.
        const bool redraw = !eqBypassed || (fieldTag == kCsTotalGain && !bypassed(kCsCompressorBypass));
        field->setHighlight(on, redraw);
        if (auto* small = dynamic_cast<ZXKM_GuideLowerDial*>(inList(eqKnobs_, fieldTag))) {
            small->setHighlight(on, redraw);
        }
        const int32_t led = fieldTag >= kCsLowFrequency && fieldTag <= kCsLowGain     ? kLedLow
                            : fieldTag >= kCsMidFrequency && fieldTag <= kCsMidQ      ? kLedMid
                            : fieldTag >= kCsHighFrequency && fieldTag <= kCsHighGain ? kLedHigh
                                                                                      : 0;
        if (!eqBypassed && led != 0) {
            if (ZControl* lamp = control(led)) {
                lamp->setBoolValue(on);
            }
            band = led - kLedLow + 1;
        }
    }
    if (eqGraph_) {
        eqGraph_->setSelectedBand(!on ? -1 : (!eqBypassed && all ? 0 : band));
    }
}

void ZChannel_StripEditor::sectionState(int32_t backTag, bool active,
                                        std::initializer_list<ZTemplateObjectCollection<ZControl>*> controls,
                                        ZTemplateObjectCollection<ZControl>& guides,
                                        ZTemplateObjectCollection<ZControl>& floating, int32_t except)
{
    ZControl* back = control(backTag);
    if (!back) {
        return;
    }
    active ? back->hide() : back->show();
    const bool mouse = active && !browserVisible();
    for (auto* list : controls) {
        for (int i = 0; i < list->count(); ++i) {
            ZControl* c = list->get(i);
            if (c && c->getTag() != except) {
                c->setMouseEnabled(mouse);
                c->setEnabled(active);
            }
        }
    }
    for (int i = 0; i < guides.count(); ++i) {
        if (ZControl* g = guides.get(i); g && g->getTag() != except) {
            g->setMouseEnabled(false);
            g->setEnabled(false);
        }
    }
    for (int i = 0; i < floating.count(); ++i) {
        if (ZControl* f = floating.get(i); f && f->getTag() != except) {
            f->setEnabled(active);
        }
    }
    redrawEverything();
}

// The cached layer redraws only dirty panes: every control is drawn again, so none stays under a
// section picture that was just shown.
void ZChannel_StripEditor::redrawEverything()
{
    setControlsDirty(-1, true);
    setDirty(true);
}

void ZChannel_StripEditor::compressorSectionState()
{
    const bool active = !bypassed(kCsCompressorBypass);
    ZTemplateObjectCollection<ZControl> knee;
    if (ZControl* k = control(kCsKnee)) {
        knee.add(k);
    }
    sectionState(kCompBack, active, {&compKnobs_, &knee, &compFields_}, compGuides_, compFloating_, kCsDrive);
    knee.removeAll(false);
    for (ZControl* c : {control(kCompGraph)}) {
        if (c) {
            c->setEnabled(active);
        }
    }
    for (int i = 0; i < getMeterList().count(); ++i) {
        if (ZControl* m = getMeterList().get(i); m && m->getTag() == 0) {
            m->setEnabled(active);
        }
    }
    // The Drive field goes with its section; the Drive knob stays usable.
    if (ZControl* driveField = inList(compFields_, kCsDrive)) {
        driveField->setMouseEnabled(active && !browserVisible());
        driveField->setEnabled(active);
    }
}

void ZChannel_StripEditor::equalizerSectionState()
{
    const bool active = !bypassed(kCsEqualizerBypass);
    ZTemplateObjectCollection<ZControl> leds;
    for (int32_t tag : {kLedLow, kLedMid, kLedHigh}) {
        if (ZControl* led = control(tag)) {
            led->setBoolValue(false);
            leds.add(led);
        }
    }
    sectionState(kEqBack, active, {&eqKnobs_, &eqFields_, &leds}, eqGuides_, eqFloating_, kCsTotalGain);
    leds.removeAll(false);
    if (eqGraph_) {
        eqGraph_->setSelectedBand(-1);
        eqGraph_->setMouseEnabled(active && !browserVisible());
        eqGraph_->setEnabled(active);
    }
}

void ZChannel_StripEditor::totalGainState()
{
    ZControl* back = control(kEqBackLower);
    if (!back) {
        return;
    }
    const bool active = !bypassed(kCsCompressorBypass) || !bypassed(kCsEqualizerBypass);
    active ? back->hide() : back->show();
    const bool mouse = active && !browserVisible();
    for (auto* list : {&eqKnobs_, &eqFields_}) {
        if (ZControl* c = inList(*list, kCsTotalGain)) {
            c->setMouseEnabled(mouse);
            c->setEnabled(active);
        }
    }
    if (ZControl* guide = inList(eqGuides_, kCsTotalGain)) {
        guide->setMouseEnabled(false);
        guide->setEnabled(false);
    }
    if (ZControl* floating = inList(eqFloating_, kCsTotalGain)) {
        floating->setEnabled(active);
    }
    for (int i = 0; i < getMeterList().count(); ++i) {
        if (ZControl* m = getMeterList().get(i); m && m->getTag() != 0) {
            m->setEnabled(active);
        }
    }
    redrawEverything();
}

void ZChannel_StripEditor::setParameter(int32_t index, float value)
{
    ZOldHoverGuiEditor::setParameter(index, value);
    if (index >= kCsAttack && index <= kCsTotalGain) {
        ZChannel_StripEffect* effect = stripEffect();
        if (!effect || !effect->takeMorphingFlag()) {
            editedLook();
        }
    } else if (index == kCsEqualizerBypass) {
        equalizerSectionState();
        totalGainState();
    } else if (index == kCsCompressorBypass) {
        compressorSectionState();
        totalGainState();
    }
}

void ZChannel_StripEditor::editedLook()
{
    auto* storage = dynamic_cast<lx62::chstrip::ZChannel_StripStorage*>(getParameterStorage());
    if (auto* morph = dynamic_cast<ZXKM_MorphDial*>(control(kCsMorph)); morph && storage) {
        morph->setEdited(storage->isMorphEdited());
    }
}

void ZChannel_StripEditor::mouseForAll(bool on)
{
    if (ZControl* comp = control(kCsCompressorBypass)) {
        comp->setMouseEnabled(on);
    }
    const bool compActive = !bypassed(kCsCompressorBypass);
    const bool eqActive = !bypassed(kCsEqualizerBypass);
    if (!compActive) {
        if (ZControl* drive = inList(compKnobs_, kCsDrive)) {
            drive->setMouseEnabled(on);
        }
    } else {
        for (auto* list : {&compKnobs_, &compFields_}) {
            for (int i = 0; i < list->count(); ++i) {
                list->get(i)->setMouseEnabled(on);
            }
        }
        if (ZControl* knee = control(kCsKnee)) {
            knee->setMouseEnabled(on);
        }
    }
    if (ZControl* eq = control(kCsEqualizerBypass)) {
        eq->setMouseEnabled(on);
    }
    if (eqActive) {
        for (auto* list : {&eqKnobs_, &eqFields_}) {
            for (int i = 0; i < list->count(); ++i) {
                list->get(i)->setMouseEnabled(on);
            }
        }
        if (eqGraph_) {
            eqGraph_->setSelectedBand(-1);
            eqGraph_->setMouseEnabled(on);
        }
    } else if (compActive) {
        for (auto* list : {&eqKnobs_, &eqFields_}) {
            if (ZControl* c = inList(*list, kCsTotalGain)) {
                c->setMouseEnabled(on);
            }
        }
    }
    for (int32_t tag : {static_cast<int32_t>(kCsMorph), static_cast<int32_t>(kAboutButton)}) {
        if (ZControl* c = control(tag)) {
            c->setMouseEnabled(on);
        }
    }
}

void ZChannel_StripEditor::showAboutBox(bool on)
{
    mouseForAll(!on);
    for (int32_t tag : {static_cast<int32_t>(kAbout), static_cast<int32_t>(kFullWindowButton)}) {
        if (ZControl* c = control(tag)) {
            on ? c->show() : c->hide();
        }
    }
    setDirty(true);
}

void ZChannel_StripEditor::openBrowser()
{
    if (!browser_ || browser_->isShown()) {
        return;
    }
    loadedAtOpen_ = manager_ ? manager_->getCurrent() : nullptr;
    showNotice({});
    mouseForAll(false);
    if (ZControl* name = control(kNameButton)) {
        name->setMouseEnabled(false);
        name->setBoolValue(true);
    }
    browser_->show();
}

void ZChannel_StripEditor::closeBrowser()
{
    if (!browserVisible()) {
        return;
    }
    mouseForAll(true);
    if (ZControl* name = control(kNameButton)) {
        name->setMouseEnabled(true);
        name->setBoolValue(false);
    }
    browser_->hide();
    if (!browser_->getResult() || !manager_) {
        return;
    }
    ZChannel_StripEffect* effect = stripEffect();
    if (!effect) {
        // Nothing to load the choice into: the loaded entry stays.
        manager_->setCurrent(loadedAtOpen_);
        return;
    }
    const std::string chosenName = manager_->getCurrent() ? manager_->getCurrent()->getName() : std::string();
    const ZParameterStorageBase* storage = getParameterStorage();
    const int result = lx62::chstrip::applyChosenMorphData(*manager_, *effect, loadedAtOpen_,
                                                           storage ? storage->getNormalized(kCsMorph) : 0.0f);
    // A refusal leaves everything as it was: the name button says so where the person looks, and
    // its tooltip says why until the next choice.
    if (ZControl* name = control(kNameButton)) {
        name->setTooltipText(lx62::chstrip::morphApplyMessage(result, chosenName).c_str());
    }
    showNotice(lx62::chstrip::morphApplyNotice(result));
    if (result != lx62::chstrip::kMorphSent) {
        return;
    }
    if (auto* morph = dynamic_cast<ZXKM_MorphDial*>(control(kCsMorph))) {
        morph->setEdited(false);
    }
    if (ZControl* name = control(kNameButton)) {
        name->setDirty(true);
    }
    if (ZEditorWrapper* host = getEditorWrapper()) {
        host->updateParameter(-1);
    }
}

// --- Input and focus -----------------------------------------------------------------------------

bool ZChannel_StripEditor::mouseDown(ZEvent& event, const ZPoint& point, int buttons, int modifiers,
                                     uint32_t time)
{
    event.setDoubleClickTime(500);
    if (keyBusy_) {
        return false;
    }
    ZPane* before = getFocusPane();
    if (eqGraph_ && before == eqGraph_) {
        eqGraph_->endKeyControl();
    }
    mouseBusy_ = ZOldHoverGuiEditor::mouseDown(event, point, buttons, modifiers, time);
    focusHandOver(getCapturePane(), before);
    return mouseBusy_;
}

bool ZChannel_StripEditor::mouseMoved(ZEvent& event, const ZPoint& point, int buttons, int modifiers,
                                      uint32_t time)
{
    if (keyBusy_) {
        return false;
    }
    mouseBusy_ = ZOldHoverGuiEditor::mouseMoved(event, point, buttons, modifiers, time);
    return mouseBusy_;
}

bool ZChannel_StripEditor::mouseUp(ZEvent& event, const ZPoint& point, int buttons, int modifiers,
                                   uint32_t time)
{
    if (keyBusy_) {
        return false;
    }
    mouseBusy_ = false;
    return ZOldHoverGuiEditor::mouseUp(event, point, buttons, modifiers, time);
}

bool ZChannel_StripEditor::mouseWheel(ZEvent& event, const ZPoint& point, int distance, uint32_t time)
{
    if (keyBusy_) {
        return false;
    }
    ZPane* before = getFocusPane();
    const bool taken = ZOldHoverGuiEditor::mouseWheel(event, point, distance, time);
    if (taken) {
        focusHandOver(getHoverPane(), before);
    }
    return taken;
}

bool ZChannel_StripEditor::keyDown(ZEvent& event, char character, int modifiers, int keyCode, uint32_t time)
{
    if (mouseBusy_) {
        return false;
    }
    ZPane* focus = getFocusPane();
    if (focus && focus->getTag() == kNameButton && browserVisible()) {
        setFocusPane(browser_);
    } else if (focus && focus == browser_ && !browserVisible()) {
        setFocusPane(control(kNameButton));
    }
    keyBusy_ = ZOldHoverGuiEditor::keyDown(event, character, modifiers, keyCode, time);
    return keyBusy_;
}

bool ZChannel_StripEditor::keyUp(ZEvent& event, char character, int modifiers, int keyCode, uint32_t time)
{
    if (mouseBusy_) {
        return false;
    }
    keyBusy_ = false;
    return ZOldHoverGuiEditor::keyUp(event, character, modifiers, keyCode, time);
}

void ZChannel_StripEditor::onFocusGained()
{
    mouseBusy_ = keyBusy_ = false;
}

void ZChannel_StripEditor::onFocusLost()
{
    mouseBusy_ = keyBusy_ = false;
    ZPane* focus = getFocusPane();
    if (!focus) {
        return;
    }
    if (auto* knob = dynamic_cast<ZXKM_EditDialImp*>(focus)) {
        knob->deactivateIfActive(true);
        return;
    }
    valueChangedInt(0, reinterpret_cast<intptr_t>(focus));
    if (focus == eqGraph_) {
        eqGraph_->clearInputFlags();
    } else if (auto* field = dynamic_cast<ZXKM_FontTextEdit*>(focus)) {
        field->cancelPress();
    }
}

void ZChannel_StripEditor::focusHandOver(ZPane* next, ZPane* previous)
{
    if (!next || !previous || next->getTag() == previous->getTag()) {
        return;
    }
    const int32_t nextTag = next->getTag();
    const int32_t previousTag = previous->getTag();
    const bool toGraph = eqGraph_ && next == eqGraph_;
    const int band = eqGraph_ ? eqGraph_->getSelectedBand() : -1;
    ZControl* knob =
        previousTag == kCsDrive ? inList(compKnobs_, kCsDrive) : inList(compGuides_, previousTag);
    if (!knob && previousTag != kCsDrive) {
        knob = inList(eqGuides_, previousTag);
    }
    if (auto* drive = dynamic_cast<ZXKM_DriveDial*>(knob)) {
        drive->deactivateIfActive(nextTag != kCsMorph);
    } else if (auto* guide = dynamic_cast<ZXKM_GuideUpperDial*>(knob)) {
        if (toGraph) {
            guide->close(false);
            knobActivity(guide, false);
        } else if (guide->getState() == ZXKM_GuideUpperDial::kOpening ||
                   guide->getState() == ZXKM_GuideUpperDial::kOpen) {
            guide->close(nextTag != kCsMorph);
        }
    } else {
        if (previousTag != kCsMorph) {
            return;
        }
        if (auto* morph = dynamic_cast<ZXKM_MorphDial*>(control(kCsMorph))) {
            morph->deactivateIfActive(true);
        }
        if (!toGraph) {
            highlight(nextTag, true);
            return;
        }
    }
    if (toGraph) {
        eqGraph_->setSelectedBand(band);
        knobActivity(eqGraph_, true);
    }
}

void ZChannel_StripEditor::deviceAttached(bool attached)
{
    takeInput(attached);
    if (cover_) {
        attached ? cover_->hide() : cover_->show();
    }
    setDirty(true);
}

void ZChannel_StripEditor::showNotice(const std::string& notice)
{
    if (auto* name = dynamic_cast<ZXKM_VLRDTextButton*>(control(kNameButton))) {
        name->setNotice(notice);
    }
    noticeShownAt_.reset();
}

void ZChannel_StripEditor::onIdle(ZEvent& event, const ZPoint& point, int buttons, int modifiers,
                                  uint32_t time)
{
    ZOldHoverGuiEditor::onIdle(event, point, buttons, modifiers, time);
    if (auto* name = dynamic_cast<ZXKM_VLRDTextButton*>(control(kNameButton));
        name && !name->getNotice().empty()) {
        if (!noticeShownAt_) {
            noticeShownAt_ = time;
        } else if (time - *noticeShownAt_ >= kNoticeMs) {
            showNotice({});
        }
    }
    auto* storage = dynamic_cast<ZK2XParameterStorage*>(getParameterStorage());
    if (!storage) {
        return;
    }
    // Only a change counts: the remembered state outlives closing and starts detached.
    const bool attached = storage->isDeviceAttached();
    if (attached != lastAttached_) {
        deviceAttached(attached);
        lastAttached_ = attached;
    }
}

bool ZChannel_StripEditor::anyGuideOpen() const
{
    for (const auto* list : {&compGuides_, &eqGuides_}) {
        for (int i = 0; i < list->count(); ++i) {
            if (const auto* guide = dynamic_cast<const ZXKM_GuideUpperDial*>(list->get(i));
                guide && !guide->isClosed()) {
                return true;
            }
        }
    }
    return false;
}

void ZChannel_StripEditor::onClose()
{
    eqGraph_ = nullptr;
    cover_ = nullptr;
    browser_ = nullptr;
    // The morph library lives in the storage, which may go once the window has closed.
    manager_ = nullptr;
    loadedAtOpen_ = nullptr;
    clearLists();
    mouseBusy_ = keyBusy_ = false;
    previous_.clear();
    ZOldHoverGuiEditor::onClose();
}

ZGuiEditor* createChannelStripEditor(ZEditorWrapper* host, ChannelStripLayout layout)
{
    return new ZChannel_StripEditor(host, layout);
}
