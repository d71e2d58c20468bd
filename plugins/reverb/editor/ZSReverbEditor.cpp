#include "plugins/reverb/editor/ZSReverbEditor.h"

#include "framework/gui/canvas/ZBitmap.h"
#include "plugins/reverb/editor/ReverbGraphGeometry.h"
#include "plugins/reverb/editor/ZSReverbControls.h"
#include "plugins/reverb/editor/ZSReverbGraph.h"
#include "plugins/reverb/editor/ZSReverbKnob.h"
#include "plugins/reverb/plugin/ZSReverbStorage.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr const char* kZoomItems[] = {"500ms", "1s", "2s", "3s", "4s", "5s", "10s", "25s", "50s", nullptr};
constexpr const char* kBackgrounds[] = {"Back_Hall.png", "Back_Room.png", "Back_Plate.png"};
constexpr ZColor kMagenta{255, 0, 255};
constexpr const char* kGlyphMap = "0123456789 .,=/*-+[]mskHz";
constexpr int kGlyphWidth = 6;
constexpr int kGlyphHeight = 9;
// Centred horizontally and vertically.
constexpr int kCentred = 2 | 16;
// Value fields change by dragging only.
constexpr int32_t kDragOnly = 2;
constexpr int32_t kNoTag = ZPane::kNoTag;

// The graph and every handle share the graph's rectangle.
constexpr ZRect kGraphRect{13, 30, 517, 402};

struct HandleRow
{
    int32_t tag;
    const char* image;
    int frames;
    int frameHeight;
    ZRect imageRect;
    ZRect textRect;
    ZPoint anchor;
    ZPoint trackStart;
    ZPoint trackEnd;
};

// tag, image, frames x height, image rect, text rect, anchor, track start -> end
constexpr HandleRow kHandles[] = {
    {0, "ReverbTime.png", 2, 11, {0, 0, 129, 11}, {89, 0, 125, 9}, {3, 1}, {36, 317}, {316, 317}},
    {4, "Diffusion.png", 2, 10, {0, 0, 87, 10}, {71, 0, 83, 9}, {3, 7}, {126, 122}, {406, 122}},
    {1, "InitialDelay.png", 2, 11, {0, 0, 129, 11}, {83, 0, 125, 9}, {3, 1}, {36, 331}, {316, 331}},
    {5, "HPF.png", 2, 30, {0, 0, 44, 30}, {4, 10, 40, 19}, {3, 28}, {36, 125}, {126, 35}},
    {6, "LPF.png", 2, 30, {0, 0, 44, 30}, {4, 10, 40, 19}, {39, 28}, {0, 90}, {90, 0}},
    {3, "RoomSize.png", 3, 11, {0, 0, 91, 11}, {75, 0, 87, 9}, {3, 1}, {36, 359}, {316, 359}},
    {7, "HiRatio.png", 3, 10, {0, 0, 83, 10}, {61, 0, 79, 9}, {3, 7}, {126, 94}, {406, 94}},
    {8, "LowRatio.png", 3, 10, {0, 0, 95, 10}, {73, 0, 91, 9}, {3, 7}, {126, 108}, {406, 108}},
    {2, "Decay.png", 2, 11, {0, 0, 70, 11}, {54, 0, 66, 9}, {3, 1}, {36, 345}, {316, 345}},
    {9, "LowFreq.png", 2, 20, {0, 0, 76, 20}, {30, 10, 66, 19}, {0, 0}, {319, 293}, {409, 203}},
};

// The artwork draws the handles' tracks from the geometry header: both must hold the same tracks.
constexpr bool tracksMatchTheGeometry()
{
    namespace geo = ReverbGraphGeometry;
    if (std::size(kHandles) != std::size(geo::kHandleTracks)) {
        return false;
    }
    for (size_t i = 0; i < std::size(kHandles); ++i) {
        const auto& t = geo::kHandleTracks[i];
        const HandleRow& h = kHandles[i];
        if (h.tag != t.tag || h.trackStart.x != t.start.x || h.trackStart.y != t.start.y ||
            h.trackEnd.x != t.end.x || h.trackEnd.y != t.end.y) {
            return false;
        }
    }
    return kGraphRect.left == geo::kControlLeft && kGraphRect.top == geo::kControlTop &&
           kGraphRect.right == geo::kControlRight && kGraphRect.bottom == geo::kControlBottom;
}
static_assert(tracksMatchTheGeometry());

struct ZoomButtonRow
{
    int32_t tag;
    ZRect rect;
    const char* image;
    int frames;
    int frameHeight;
};

constexpr ZoomButtonRow kZoomButtons[] = {
    {ZSReverbEditor::kZoomOutTag, {484, 387, 501, 402}, "ZoomOut.png", 2, 15},
    {ZSReverbEditor::kZoomInTag, {501, 387, 518, 402}, "ZoomIn.png", 2, 15},
};

// The panel's origin in the editor; a field's background is cut from the panel image there.
constexpr ZPoint kPanelOrigin{215, 25};
constexpr int32_t kPanelHeight = 92;

struct FieldRow
{
    int32_t tag;
    ZRect rect;
    ZPoint source;
};

// Created in this order; each 42 x 9.
constexpr FieldRow kFields[] = {
    {0, {315, 32, 357, 41}, {100, 7}},  {4, {315, 92, 357, 101}, {100, 67}},
    {1, {315, 47, 357, 56}, {100, 22}}, {5, {452, 32, 494, 41}, {237, 7}},
    {6, {452, 47, 494, 56}, {237, 22}}, {3, {315, 77, 357, 86}, {100, 52}},
    {7, {452, 62, 494, 71}, {237, 37}}, {8, {452, 77, 494, 86}, {237, 52}},
    {2, {315, 62, 357, 71}, {100, 37}}, {9, {452, 92, 494, 101}, {237, 67}},
};

constexpr bool fieldSourcesAreTheirPlaceInThePanel()
{
    for (const FieldRow& f : kFields) {
        if (f.source.x != f.rect.left - kPanelOrigin.x || f.source.y != f.rect.top - kPanelOrigin.y) {
            return false;
        }
    }
    return true;
}
static_assert(fieldSourcesAreTheirPlaceInThePanel());

ZBitmap* keyedBitmap(ZGuiEditor& editor, const char* name)
{
    ZBitmap* bitmap = editor.getBitmap(name);
    if (bitmap != nullptr) {
        bitmap->setTransparentColor(kMagenta);
    }
    return bitmap;
}

} // namespace

const ZParameterDef ZSReverbEditor::kZoomMenuDef{
    kParameterList, 0.0f, 1.0f, 1.0f / 9.0f, "Zoom Menu", " ", nullptr, kZoomItems, 0};

ZSReverbEditor::ZSReverbEditor(ZEditorWrapper* wrapper) : ZOldHoverGuiEditor(wrapper)
{
    setSize(kWidth, kHeight);
}

ZSReverbEditor::~ZSReverbEditor() = default;

void ZSReverbEditor::onOpen()
{
    setBackground(kBackgrounds[0]);
    for (const char* name : kBackgrounds) {
        getBitmap(name);
    }
    buildGraph();
    buildHandles();
    buildZoomButtons();
    buildZoomMenu();
    buildParameterBox();
    buildAboutBox();
    const ZSReverbStorage* storage = reverbStorage();
    setReverbType(storage != nullptr ? storage->getBuild().type : 0);
    setZoom(storage != nullptr ? storage->getZoomIndex() : 4);
    setParameterBoxOpen(storage != nullptr ? storage->isParameterBoxOpen() : true);
    // Opened while the device is away: said from the first paint.
    followLinkedDevice(true);
}

void ZSReverbEditor::onIdle(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    ZOldHoverGuiEditor::onIdle(event, point, buttons, modifiers, time);
    followLinkedDevice(false);
}

void ZSReverbEditor::showLinkedDeviceAway(bool away)
{
    ZTemplateObjectCollection<ZControl>& controls = getControlList();
    for (int i = 0; i < controls.count(); ++i) {
        ZControl* control = controls.get(i);
        if (control != nullptr && control->getTag() >= 0 && control->getTag() < kValueTagCount) {
            control->setValueUnknownText(away ? kDeviceAwayText : nullptr);
        }
    }
}

ZSReverbStorage* ZSReverbEditor::reverbStorage() const
{
    return dynamic_cast<ZSReverbStorage*>(getParameterStorage());
}

void ZSReverbEditor::onClose()
{
    ZSReverbStorage* storage = reverbStorage();
    if (storage != nullptr && graph_ != nullptr && parameterBox_ != nullptr) {
        // The chosen span, not one a drag holds.
        storage->setZoomIndex(graph_->getZoomIndex());
        storage->setParameterBoxOpen(parameterBox_->isOpen());
    }
    graph_ = nullptr;
    parameterBox_ = nullptr;
    typeControls_.clear();
}

void ZSReverbEditor::buildGraph()
{
    graph_ = createReverbGraph(this, kGraphRect, kNoTag, &model_, "Grid.png", ReverbGraphGeometry::kZoomCount,
                               ReverbGraphGeometry::kHeight);
    addControlToBackground(graph_);
}

void ZSReverbEditor::buildHandles()
{
    keyedBitmap(*this, "Font_edit.png");
    for (const HandleRow& h : kHandles) {
        keyedBitmap(*this, h.image);
    }
    for (const HandleRow& h : kHandles) {
        addControlToBackground(createReverbKnob(this, kGraphRect, h.tag, &model_, graph_, h.imageRect,
                                                h.anchor, h.trackStart, h.trackEnd, h.textRect, h.image,
                                                h.frames, h.frameHeight, "Font_edit.png", kGlyphMap,
                                                kGlyphWidth, kGlyphHeight, kCentred));
    }
}

void ZSReverbEditor::buildZoomButtons()
{
    for (const ZoomButtonRow& b : kZoomButtons) {
        ZSReverbZoomButton* button =
            createReverbZoomButton(this, b.rect, b.tag, b.image, b.frames, b.frameHeight);
        addControlToBackground(button);
        typeControls_.push_back(button);
        graph_->addOverlay(button);
    }
}

void ZSReverbEditor::buildZoomMenu()
{
    ZSReverbMatrixMenu* menu = createReverbMatrixMenu(this, ZRect{434, 387, 484, 402}, kZoomMenuTag,
                                                      "Zoom_text.png", 9, 15, ZPoint{0, 0}, 0, 4);
    for (const char* const* item = kZoomMenuDef.items; *item != nullptr; ++item) {
        menu->addItem(*item);
    }
    menu->setStep(kZoomMenuDef.step);
    const ZSReverbStorage* storage = reverbStorage();
    menu->setStepIndex(storage != nullptr ? storage->getZoomIndex() : 4);
    addControlToBackground(menu);
    typeControls_.push_back(menu);
    graph_->addOverlay(menu);
    graph_->addZoomListener(menu);
}

void ZSReverbEditor::buildParameterBox()
{
    parameterBox_ = createReverbParaBox(
        this, ZRect{0, 0, kWidth, kHeight}, kNoTag,
        ZRect{kPanelOrigin.x, kPanelOrigin.y, 511, kPanelOrigin.y + kPanelHeight}, "ParaBox_open.png",
        "ParaBox_close.png", "ParaBox_move.png", ZRect{215, 2, 511, 25}, "Type_open.png", "Type_close.png",
        ZRect{513, 2, 528, 25}, "Dial.png", 2, 23);
    addControlToBackgroundHover(parameterBox_);
    typeControls_.push_back(parameterBox_);

    keyedBitmap(*this, "Font_para.png");
    ZBitmap* panel = getBitmap("ParaBox_open.png");
    for (const FieldRow& f : kFields) {
        ZSReverbTextEdit* field = createReverbTextEdit(this, f.rect, f.tag, "Font_para.png", kGlyphMap,
                                                       kGlyphWidth, kGlyphHeight, kCentred, kDragOnly);
        field->setPanelBackground(panel, f.source, kPanelHeight);
        addControlToBackgroundHover(field);
        typeControls_.push_back(field);
        parameterBox_->addChild(field);
    }
}

void ZSReverbEditor::buildAboutBox()
{
    addControlToBackground(createReverbClickButton(this, ZRect{14, 6, 74, 21}, kAboutOpenTag));

    char first[256] = {};
    std::snprintf(first, sizeof first, "%s Ver %s", "Sonaris", "1.0.0");
    ZSReverbAboutPicture* about = createReverbAboutPicture(
        this, ZRect{0, 0, kWidth, kHeight}, kAboutPictureTag, "ksnr_bak_vr.png", first,
        ZRect{20, 410, 180, 421}, "Copyright Zelvane. Room, plate and hall programs of the LX62, emulated.",
        ZRect{20, 424, 640, 435}, 10, ZColor{255, 255, 255});
    addControlToBackgroundHover(about);
    about->hide();

    // Over everything while the picture shows, so that any click closes it (under the live part a
    // click on a value field would drag the field's hidden parameter instead).
    ZClickButton* close = createReverbClickButton(this, ZRect{0, 0, kWidth, kHeight}, kAboutCloseTag);
    close->setWheelEnabled(false);
    close->setClosedByKeys(true);
    addControlToBackgroundHover(close);
    close->hide();
}

void ZSReverbEditor::setReverbType(int32_t type)
{
    for (ZSReverbType* control : typeControls_) {
        control->setType(type);
    }
    if (type >= 0 && type < static_cast<int32_t>(std::size(kBackgrounds))) {
        changeBackground(kBackgrounds[type]);
        setDirty(true);
    }
}

void ZSReverbEditor::setZoom(int32_t index)
{
    if (graph_ != nullptr) {
        graph_->setZoomIndex(std::clamp(index, 0, ReverbGraphGeometry::kZoomCount - 1));
    }
}

void ZSReverbEditor::setParameterBoxOpen(bool open)
{
    if (parameterBox_ != nullptr) {
        parameterBox_->setOpen(open);
    }
}

void ZSReverbEditor::setParameter(int32_t index, float value)
{
    ZOldHoverGuiEditor::setParameter(index, value);
    switch (index) {
    case 3:
        // The reverb time's texts depend on the room size.
        setControlsDirty(0, true);
        break;
    case kZoomMenuTag: {
        const auto n = static_cast<int32_t>(1.0f / kZoomMenuDef.step + 0.5f);
        const float v = value > 0.0f ? std::min(value, 1.0f) : 0.0f;
        setZoom(std::clamp(static_cast<int32_t>(v * static_cast<float>(n)), 0, n - 1));
        break;
    }
    case kZoomOutTag:
        if (graph_ != nullptr) {
            setZoom(graph_->getZoomIndex() + 1);
        }
        break;
    case kZoomInTag:
        if (graph_ != nullptr) {
            setZoom(graph_->getZoomIndex() - 1);
        }
        break;
    default:
        break;
    }
}

void ZSReverbEditor::valueChanged(int32_t tag, float value)
{
    ZOldHoverGuiEditor::valueChanged(tag, value);
    if (tag != kAboutCloseTag && tag != kAboutOpenTag) {
        return;
    }
    for (const int32_t pane : {kAboutCloseTag, kAboutPictureTag}) {
        if (ZPane* found = getPaneList().findByTag(pane)) {
            if (tag == kAboutCloseTag) {
                found->hide();
            } else {
                found->show();
            }
        }
    }
    setDirty(true);
}
