// The controllers' editor views and the idle timers of a module that shows an editor.
#include "framework/core/effect/ZKvpFactory.h"
#include "framework/core/parameters/ZK2XParameterStorage.h"
#include "framework/core/vst/ZPJVst3ControllerWrapper.h"
#include "framework/core/vst/ZVst3ControllerWrapper.h"
#include "framework/gui/panes/ZGuiEditor.h"
#include "framework/vst3editor/EmbeddedWindow.h"
#include "framework/vst3editor/ZVst3EditorViewWrapper.h"
#include "framework/vstgui/CView.h"
#include "sdk/vst/vstgui/EditorTimer.h"

namespace Korvat::Vst {

namespace {

// Forwards the view tree's "timer fired" to the bridge's listener.
class TimerRelay final : public ::CBaseObject
{
public:
    explicit TimerRelay(VSTGUI::CBaseObject* listener) : listener_(listener) {}
    CMessageResult notify(::CBaseObject*, CMessage message) override
    {
        if (message == kMsgTimerFired && listener_) {
            return listener_->notify(nullptr, VSTGUI::kMsgTimer);
        }
        return kMessageUnknown;
    }

private:
    VSTGUI::CBaseObject* listener_;
};

// The bridge's idle timer: a thread timer of the window layer, firing while the host's run loop
// lets the module's windows work.
class WindowTimer final : public VSTGUI::EditorTimer
{
public:
    WindowTimer(VSTGUI::CBaseObject* listener, int32 periodMs)
        : relay_(new TimerRelay(listener)), timer_(new CVSTGUITimer(relay_, periodMs))
    {
    }
    ~WindowTimer() override
    {
        timer_->stop();
        timer_->forget();
        relay_->forget();
    }
    bool start() override { return timer_->start(); }
    bool stop() override { return timer_->stop(); }
    void setFireTime(int32 periodMs) override { timer_->setFireTime(periodMs); }

private:
    TimerRelay* relay_;
    CVSTGUITimer* timer_;
};

std::unique_ptr<VSTGUI::EditorTimer> makeTimer(VSTGUI::CBaseObject* listener, int32 periodMs)
{
    return std::make_unique<WindowTimer>(listener, periodMs);
}

IPlugView* makeView(ZVst3ControllerWrapper& controller)
{
    auto* linked = dynamic_cast<ZPJVst3ControllerWrapper*>(&controller);
    ZVst3EditorViewWrapper* view =
        linked ? new ZPJVst3EditorViewWrapper(&controller) : new ZVst3EditorViewWrapper(&controller);
    ZKvpFactory* factory = ZKvpFactory::getInstance();
    ZGuiEditor* editor = factory ? factory->createEditor(view) : nullptr;
    if (factory) {
        factory->release();
    }
    if (!editor) {
        view->release();
        return nullptr;
    }
    view->setEditor(editor);
    editor->setProperty(2, controller.getStorage());
    if (linked) {
        if (auto* storage = dynamic_cast<ZK2XParameterStorage*>(controller.getStorage())) {
            storage->startMeters();
        }
    } else {
        int32 channels = controller.getChannelCount();
        editor->setProperty(13, &channels);
    }
    return view;
}

} // namespace

void installEditorViews()
{
    VSTGUI::EditorTimer::setFactory(makeTimer);
    ZVst3ControllerWrapper::setEditorViewMaker(makeView);
    ZVst3ControllerWrapper::setHostTimerHook(&EmbeddedWindow::runWithoutHostLoop);
}

} // namespace Korvat::Vst
