// lx62-chstrip-controls [--png <file>]: the channel strip's editor with its graphs and every
// control kind, for given parameter values, drawn off screen through the GDI+ canvas and saved as
// a PNG for a person to look at: the compressor curve and the EQ response with its markers (the
// mid band selected), the Drive and Morph knobs, the knee switch, the section switches, the
// meters, the small knobs with their value fields (one guide open and magnified, one knob and
// field lit, the side chain's disabled) and the name button.
#include "framework/gui/canvas/ZBitmap.h"
#include "framework/gui/gdiplus/ZGdiplusToken.h"
#include "framework/gui/gdiplus/ZOnscreenCanvas.h"
#include "framework/gui/gdiplus/ZWinGDIPlusBitmapImp.h"
#include "framework/gui/gdiplus/ZWinGDIPlusOffscreenCanvasImp.h"
#include "framework/gui/panes/ZEditorWrapper.h"
#include "platform/com/InprocServer.h"
#include "plugins/channelstrip/dsp/ChannelStripParameters.h"
#include "plugins/channelstrip/dsp/Channel_Strip.h"
#include "plugins/channelstrip/editor/ZChannel_StripEditor.h"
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
        if (identifier == 1 && value) {
            *static_cast<void**>(value) = core;
            return true;
        }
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
    Channel_Strip* core = nullptr;
};

// The editor whose pushes also reach the core, as the processor takes the host's values.
class SheetEditor : public ZChannel_StripEditor
{
public:
    SheetEditor(ZEditorWrapper* host, Channel_Strip& core) : ZChannel_StripEditor(host, ChannelStripLayout::Stereo), core_(core) {}
    void setParameter(int32_t index, float value) override
    {
        if (ZParameterStorageBase* s = getParameterStorage(); s && index >= 0 && index < s->getParameterCount()) {
            core_.setParameterOld(index, s->fromNormalized(index, value));
        }
        ZChannel_StripEditor::setParameter(index, value);
    }

private:
    Channel_Strip& core_;
};

template <class T> T* find(ZGuiEditor& editor, int32_t tag, int nth = 0)
{
    int seen = 0;
    for (int i = 0; i < editor.getPaneList().count(); ++i) {
        if (auto* pane = dynamic_cast<T*>(editor.getPaneList().get(i)); pane && pane->getTag() == tag && seen++ == nth) {
            return pane;
        }
    }
    return nullptr;
}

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
    host.core = &core;
    SheetEditor editor(&host, core);
    editor.open(ZPoint{0, 0});
    editor.pollParameters();
    // A touched mid band: selected on the graph, its guide open and grown; the low band's
    // frequency knob and field lit; the side chain's small knobs and fields disabled.
    editor.getEqGraph()->setSelectedBand(2);
    auto* midGuide = find<ZXKM_GuideUpperDial>(editor, kCsMidGain);
    midGuide->open(ZXKM_GuideUpperDial::kByMouse);
    midGuide->setRect(midGuide->getBigRect());
    find<ZXKM_GuideLowerDial>(editor, kCsLowFrequency)->setHighlight(true, true);
    find<ZXKM_FontTextEdit>(editor, kCsLowFrequency)->setHighlight(true, true);
    for (int32_t tag : {kCsSideChainFrequency, kCsSideChainGain, kCsSideChainQ}) {
        find<ZXKM_GuideLowerDial>(editor, tag)->setEnabled(false);
        find<ZXKM_FontTextEdit>(editor, tag)->setEnabled(false);
    }
    const float levels[3] = {7300.0f / 8191.0f, 6839.0f / 8191.0f, 6532.0f / 8191.0f};
    for (int i = 0; i < editor.getMeterList().count(); ++i) {
        ZControl* meter = editor.getMeterList().get(i);
        meter->setValue(levels[meter->getTag()]);
    }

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
