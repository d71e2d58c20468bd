// lx62-chstrip-controls [--png <file>]: the channel strip's graphs and every control kind at their
// places on the editor's background, for given parameter values, drawn off screen through the
// GDI+ canvas and saved as a PNG for a person to look at: the compressor curve and the EQ
// response with its markers (the mid band selected), the Drive and Morph knobs, the knee switch,
// the section switches, the meters, the small knobs with their value fields (one guide open
// and magnified, one field highlighted, the compressor side's small knobs disabled) and the
// name button.
#include "framework/gui/canvas/ZBitmap.h"
#include "framework/gui/gdiplus/ZGdiplusToken.h"
#include "framework/gui/gdiplus/ZOnscreenCanvas.h"
#include "framework/gui/gdiplus/ZWinGDIPlusBitmapImp.h"
#include "framework/gui/gdiplus/ZWinGDIPlusOffscreenCanvasImp.h"
#include "framework/gui/panes/ZEditorWrapper.h"
#include "framework/gui/panes/ZOldGuiEditor.h"
#include "platform/com/InprocServer.h"
#include "plugins/channelstrip/dsp/ChannelStripParameters.h"
#include "plugins/channelstrip/dsp/Channel_Strip.h"
#include "plugins/channelstrip/editor/ChStripGraphGeometry.h"
#include "plugins/channelstrip/editor/controls/ZXKM_Dials.h"
#include "plugins/channelstrip/editor/controls/ZXKM_GuideDials.h"
#include "plugins/channelstrip/editor/controls/ZXKM_Panels.h"
#include "plugins/channelstrip/editor/controls/ZXKM_Switches.h"
#include "plugins/channelstrip/editor/controls/ZXKM_ValueFields.h"
#include "plugins/channelstrip/editor/graphs/ZXKM_CompGraph.h"
#include "plugins/channelstrip/editor/graphs/ZXKM_EqGraph.h"
#include "plugins/channelstrip/plugin/ZChannel_StripStorage.h"
#include "plugins/channelstrip/plugin/ZKvpPluginFactory.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

ZKvpFactory* createKvpPluginFactory()
{
    return new lx62::chstrip::ZKvpPluginFactory(ChannelStripLayout::Stereo);
}

namespace {

using lx62::chstrip::ZChannel_StripStorage;

// The host binding of the sheet: bitmaps from this program's resources, nothing else.
class SheetHost : public ZEditorWrapper
{
public:
    void destroy() override {}
    bool setEffectProperty(int32_t, void*) override { return false; }
    bool getEffectProperty(int32_t identifier, void* value) override
    {
        if (identifier == 2 && value) {
            *static_cast<void**>(value) = storage;
            return true;
        }
        return false;
    }
    void setParameter(int32_t, float) override {}
    void updateParameter(int32_t) override {}
    void resizeEditor(int32_t, int32_t) override {}
    void hostHook() override {}
    ZBitmapImp* createBitmapImp(const char* name) override { return new ZWinGDIPlusBitmapImp(LX62_THIS_MODULE, name); }
    ZMatrixMenuImp* createMatrixMenuImp() override { return nullptr; }
    ZTextEditImp* createTextEditImp() override { return nullptr; }
    HINSTANCE getModuleInstance() override { return LX62_THIS_MODULE; }
    HWND getWindowHandle() override { return nullptr; }

    ZParameterStorageBase* storage = nullptr;
};

constexpr const char* kGlyphs = "0123456789 .,=/F-+kIN";

class SheetEditor : public ZOldHoverGuiEditor
{
public:
    SheetEditor(ZEditorWrapper* host, Channel_Strip& core) : ZOldHoverGuiEditor(host), core_(core) {}

    void onOpen() override
    {
        setBackground("vlcs_bak.png");
        ZBitmap* back = getBitmap("vlcs_bak.png");
        using namespace ChStripGraphGeometry;
        const ZRect cc{kCompControl.left, kCompControl.top, kCompControl.right, kCompControl.bottom};
        const ZRect cp{kCompPlot.left, kCompPlot.top, kCompPlot.right, kCompPlot.bottom};
        auto* comp = createCompGraph(this, cc, cp, 30009, getBitmap("vlcs_bak_glp_cmp.png"),
                                     getBitmap("vlcs_bak_glp_cmp.png"), ZColor{204, 204, 204}, ZColor{102, 102, 102}, 2);
        addControlToBackground(comp);
        comp->setCore(&core_);
        const ZRect ec{kEqControl.left, kEqControl.top, kEqControl.right, kEqControl.bottom};
        const ZRect ep{kEqPlot.left, kEqPlot.top, kEqPlot.right, kEqPlot.bottom};
        eq = createEqGraph(this, ec, ep, 30010, getBitmap("vlcs_bak_glp_eq.png"), getBitmap("vlcs_bak_glp_eq.png"),
                           ZRect{0, 0, 11, 11}, 2, getBitmap("vlcs_mkr_low.png"), getBitmap("vlcs_mkr_mid.png"),
                           getBitmap("vlcs_mkr_hig.png"));
        addControlToBackground(eq);
        eq->setCore(&core_);
        eq->setBandStyle(0, 1, ZColor{255, 255, 255}, ZColor{255, 255, 255}, ZColor{128, 128, 128}, 51);
        for (int band = 1; band <= 3; ++band) {
            eq->setBandStyle(band, 1, ZColor{0, 116, 138}, ZColor{103, 254, 255}, ZColor{80, 80, 80}, 255);
        }

        const ZRect zones[3] = {{29, 136, 67, 149}, {66, 136, 110, 149}, {109, 136, 146, 149}};
        addControlToBackground(createKneeSwitch(this, ZRect{29, 136, 146, 149}, kCsKnee, getBitmap("vlcs_tsw.png"),
                                                getBitmap("vlcs_tsw.png"), 3, 13, zones));
        addControlToBackground(createDriveDial(this, ZRect{174, 163, 230, 219}, kCsDrive, getBitmap("vlcs_knb_drv.png"),
                                               back, 101, 56, 4, 30, 330, 28, 28, 0, 1, 2));
        morph = createMorphDial(this, ZRect{198, 214, 362, 306}, kCsMorph, getBitmap("vlcs_knb_mrp.png"), back, 101,
                                92, 4, 60, 300, 82, 40, 0, 1, 2, ZRect{42, 0, 122, 80}, ZRect{0, 90, 164, 92});
        addControlToBackground(morph);
        auto* compSwitch = createXKMAnimOnOffButton(this, ZRect{5, 265, 76, 302}, kCsCompressorBypass,
                                                    getBitmap("vlcs_nsw_cmp.png"), 2, 37, ZPoint{0, 0}, 2, 3);
        compSwitch->setClickRect(ZRect{17, 275, 44, 291});
        addControlToBackground(compSwitch);
        auto* eqSwitch = createXKMAnimOnOffButton(this, ZRect{484, 265, 555, 302}, kCsEqualizerBypass,
                                                  getBitmap("vlcs_nsw_eq.png"), 2, 37, ZPoint{0, 0}, 2, 3);
        eqSwitch->setClickRect(ZRect{516, 275, 543, 291});
        addControlToBackground(eqSwitch);
        addControlToBackground(createVLRDTextButton(this, ZRect{314, 6, 531, 27}, 30011, getBitmap("vlcs_pdm.png"),
                                                    ZPoint{0, 0}, ZRect{4, 4, 196, 17}, 11, ZColor{171, 240, 251},
                                                    getParameterStorage(), 1, 200));
        struct Meter
        {
            int32_t type;
            ZRect rect;
            const char* bitmap;
            int frames;
            int height;
        };
        for (const Meter& m : {Meter{0, {244, 59, 249, 130}, "vlcs_lmt_cmp.png", 37, 71},
                               Meter{1, {504, 59, 509, 131}, "vlcs_lmt_eq.png", 35, 72},
                               Meter{2, {512, 59, 517, 131}, "vlcs_lmt_eq.png", 35, 72}}) {
            auto* meter = createXKMAnimVuMeter(this, m.rect, m.type, m.type, getBitmap(m.bitmap), m.frames, m.height,
                                               ZPoint{0, 0});
            meter->setDisabledAnimStrip(getBitmap(m.bitmap), m.frames, m.height, ZPoint{5, 0});
            addMeterToBackground(meter, m.type);
            meters[m.type] = meter;
        }
        struct Small
        {
            int32_t tag;
            ZRect knob;
            bool centred;
            ZPoint field;
            int width;
        };
        const Small smalls[] = {
            {kCsAttack, {83, 65, 96, 78}, false, {109, 66}, 25},          {kCsRelease, {83, 83, 96, 96}, false, {109, 84}, 25},
            {kCsRatio, {83, 101, 96, 114}, false, {109, 102}, 25},         {kCsSideChainQ, {83, 179, 96, 192}, false, {109, 180}, 25},
            {kCsSideChainFrequency, {83, 197, 96, 210}, false, {104, 198}, 30},
            {kCsSideChainGain, {83, 215, 96, 228}, true, {109, 216}, 25},
            {kCsMidQ, {387, 153, 400, 166}, false, {408, 154}, 25},        {kCsMidFrequency, {387, 171, 400, 184}, false, {403, 172}, 30},
            {kCsMidGain, {387, 189, 400, 202}, true, {408, 190}, 25},      {kCsLowFrequency, {300, 171, 313, 184}, false, {316, 172}, 30},
            {kCsLowGain, {300, 189, 313, 202}, true, {321, 190}, 25},      {kCsHighFrequency, {474, 171, 487, 184}, false, {490, 172}, 30},
            {kCsHighGain, {474, 189, 487, 202}, true, {495, 190}, 25},     {kCsTotalGain, {474, 223, 487, 236}, true, {495, 224}, 25},
        };
        for (const Small& s : smalls) {
            auto* knob = createGuideLowerDial(this, s.knob, s.tag, getBitmap(s.centred ? "vlcs_knb_cet.png" : "vlcs_knb.png"),
                                              back, 101, 13, 4, 30, 330, 7, 7, 0, 1, 2);
            addControlToBackground(knob);
            const ZRect fieldRect{s.field.x, s.field.y, s.field.x + s.width, s.field.y + 11};
            auto* field = createXKMFontTextEdit(this, fieldRect, s.tag, getBitmap("vlcs_fon.png"), kGlyphs, 5, 11, 20,
                                               ZPoint{0, 0}, 3, 0, 1, 2);
            field->setBackBitmap(back, ZPoint{fieldRect.left, fieldRect.top});
            field->setDisabledBackBitmap(back, ZPoint{fieldRect.left, fieldRect.top});
            field->setAnalyzer(new ZK2XTextAnalyzer(s.tag, getParameterStorage()));
            addControlToBackground(field);
            auto* floating = createXKMFontTextEdit(this, fieldRect, s.tag, getBitmap("vlcs_fon.png"), kGlyphs, 5, 11,
                                                  20, ZPoint{5, 0}, 0, 1, 1, 2);
            floating->hide();
            addControlToBackgroundHover(floating);
            auto* guide = createGuideUpperDial(this, ZPoint{s.knob.left, s.knob.top}, ZPoint{13, 13}, ZPoint{107, 107},
                                               s.tag, getBitmap(s.centred ? "vlcs_knb_gid_cet.png" : "vlcs_knb_gid.png"),
                                               101, 107, 4, 30, 330, 54, 54);
            addControlToBackgroundHover(guide);
            knob->setGuide(guide);
            guide->setLowerDial(knob);
            guide->setValueFields(field, floating);
            if (s.tag == kCsMidGain) {
                midGuide = guide;
            }
            if (s.tag == kCsLowFrequency) {
                lowFrequencyKnob = knob;
                lowFrequencyField = field;
            }
            if (s.tag <= kCsSideChainQ) {
                knob->setEnabled(false);
                field->setEnabled(false);
            }
        }
    }
    void setParameter(int32_t index, float value) override
    {
        if (ZParameterStorageBase* s = getParameterStorage(); s && index >= 0 && index < s->getParameterCount()) {
            core_.setParameterOld(index, s->fromNormalized(index, value));
        }
        ZOldHoverGuiEditor::setParameter(index, value);
    }

    ZXKM_EqGraph* eq = nullptr;
    ZXKM_MorphDial* morph = nullptr;
    ZXKM_GuideUpperDial* midGuide = nullptr;
    ZXKM_GuideLowerDial* lowFrequencyKnob = nullptr;
    ZXKM_FontTextEdit* lowFrequencyField = nullptr;
    ZXKM_AnimVuMeter* meters[3] = {};

private:
    Channel_Strip& core_;
};

} // namespace

int main(int argc, char** argv)
{
    std::string png = "lx62-chstrip-controls.png";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--png") == 0 && i + 1 < argc) {
            png = argv[++i];
        } else {
            std::fprintf(stderr, "usage: lx62-chstrip-controls [--png <file>]\n");
            return 2;
        }
    }
    ZGdiplusToken gdiplus;
    std::unique_ptr<ZChannel_StripStorage> storage(static_cast<ZChannel_StripStorage*>(
        lx62::chstrip::ZKvpPluginFactory(ChannelStripLayout::Stereo).createParameterStorage(nullptr, 2)));
    Channel_Strip core(nullptr, ChannelStripLayout::Stereo);
    core.setSampleRateOld(48000.0);
    // The given values: a compressing drive with a soft knee, a low boost, a mid cut and a high
    // shelf lift, and the morph two thirds of the way.
    const float plains[][2] = {{kCsDrive, 150}, {kCsRatio, 80},          {kCsKnee, 0},         {kCsLowFrequency, 28},
                               {kCsLowGain, 240}, {kCsMidFrequency, 70}, {kCsMidGain, 100},    {kCsMidQ, 20},
                               {kCsHighFrequency, 104}, {kCsHighGain, 270}, {kCsTotalGain, 200}, {kCsMorph, 80},
                               {kCsCompressorBypass, 0}, {kCsEqualizerBypass, 0}};
    for (const auto& p : plains) {
        storage->setPlain(static_cast<int32_t>(p[0]), p[1]);
    }
    SheetHost host;
    host.storage = storage.get();
    SheetEditor editor(&host, core);
    editor.setSize(560, 315);
    editor.open(ZPoint{0, 0});
    for (int32_t i = 0; i < storage->getParameterCount(); ++i) {
        editor.setParameter(i, storage->getNormalized(i));
    }
    // A touched mid band: selected on the graph, its guide open and grown, its field lit.
    editor.eq->setSelectedBand(2);
    editor.midGuide->open(ZXKM_GuideUpperDial::kByMouse);
    editor.midGuide->setRect(editor.midGuide->getBigRect());
    editor.lowFrequencyKnob->setHighlight(true, true);
    editor.lowFrequencyField->setHighlight(true, true);
    editor.meters[0]->setValue(7300.0f / 8191.0f);
    editor.meters[1]->setValue(6839.0f / 8191.0f);
    editor.meters[2]->setValue(6532.0f / 8191.0f);

    ZWinGDIPlusOffscreenCanvasImp surface(ZRect{0, 0, 560, 315});
    ZOnscreenCanvas canvas(&surface);
    editor.redrawAll(canvas, 0);
    std::u16string path(png.begin(), png.end());
    const auto status = Gdiplus::GdipSaveImageToFile(surface.getImage(), reinterpret_cast<const Gdiplus::WCHAR*>(path.c_str()),
                                                     &Gdiplus::PngEncoderClsid, nullptr);
    editor.close();
    if (status != Gdiplus::Ok) {
        std::fprintf(stderr, "lx62-chstrip-controls: cannot write %s\n", png.c_str());
        return 1;
    }
    std::printf("%s\n", png.c_str());
    return 0;
}
