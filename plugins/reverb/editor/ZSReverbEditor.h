// The editor of the three reverb builds: a fixed 530 x 450 window with the decay graph and its ten
// value handles, the zoom buttons and menu under it, the sliding parameter box with ten value
// fields and the about picture, in the look of the build's reverb type. The zoom and whether the
// box is open live in the reverb storage, so they survive closing and reopening the window.
// GUI thread only.
#pragma once

#include "framework/core/parameters/ZParameterInfo.h"
#include "framework/gui/panes/ZOldGuiEditor.h"
#include "plugins/reverb/graph/CReverbGraphModel.h"

#include <vector>

class ZSReverbGraph;
class ZSReverbParaBox;
class ZSReverbStorage;
class ZSReverbType;

class ZSReverbEditor : public ZOldHoverGuiEditor
{
public:
    static constexpr int32_t kWidth = 530;
    static constexpr int32_t kHeight = 450;
    // Tags 0 .. kValueTagCount - 1: the handle and the value field of the parameter of that index.
    static constexpr int32_t kValueTagCount = 10;
    // Tags besides the parameters' own.
    static constexpr int32_t kZoomMenuTag = 1000;
    static constexpr int32_t kZoomOutTag = 1001;
    static constexpr int32_t kZoomInTag = 1002;
    static constexpr int32_t kAboutPictureTag = 1004;
    static constexpr int32_t kAboutCloseTag = 30000;
    static constexpr int32_t kAboutOpenTag = 30001;
    // The zoom menu: a list of the graph's nine spans (not a plug-in parameter).
    static const ZParameterDef kZoomMenuDef;

    explicit ZSReverbEditor(ZEditorWrapper* wrapper);
    ~ZSReverbEditor() override;

    virtual void buildZoomButtons();
    virtual void buildZoomMenu();
    virtual void buildParameterBox();
    virtual void buildGraph();
    virtual void buildHandles();
    virtual void buildAboutBox();
    // 0 hall, 1 room, 2 plate: every type-aware control's look and the background.
    virtual void setReverbType(int32_t type);
    virtual void setZoom(int32_t index);
    virtual void setParameterBoxOpen(bool open);

    void valueChanged(int32_t tag, float value) override;
    void setParameter(int32_t index, float value) override;
    void onOpen() override;
    void onClose() override;
    // The base; then the device link (see showLinkedDeviceAway).
    void onIdle(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    // While the device the plug-in is linked to is away, the handles' and fields' value texts
    // read kDeviceAwayText (the reverb's fonts hold digits and units only): the values the
    // device plays are not known. Once it is back they show the values again.
    void showLinkedDeviceAway(bool away) override;
    static constexpr const char* kDeviceAwayText = "--";

    ZSReverbGraph* getGraph() const { return graph_; }
    ZSReverbParaBox* getParameterBox() const { return parameterBox_; }
    const CReverbGraphModel& getModel() const { return model_; }

private:
    CReverbGraphModel model_;
    std::vector<ZSReverbType*> typeControls_;
    // The storage the framework hands the editor now (it follows the effect's replacements).
    ZSReverbStorage* reverbStorage() const;

    ZSReverbGraph* graph_ = nullptr;
    ZSReverbParaBox* parameterBox_ = nullptr;
};
