#include "mixer/scenes/effects/MasterEffectManager.h"

#include "mixer/scenes/effects/IEffectHub.h"

#include "protocol/ParamIds.h"

MasterEffectManager::MasterEffectManager(IEffectHub* hub, QObject* parent)
    : QObject(parent), m_hub(hub), m_factory(EffectWindows::defaultFactory())
{
}

MasterEffectManager::~MasterEffectManager() = default;

void MasterEffectManager::setWindowFactory(EffectWindowFactory factory)
{
    m_factory = std::move(factory);
}

IEffectWindow* MasterEffectManager::window() const
{
    return m_object.isNull() ? nullptr : m_window;
}

void MasterEffectManager::showWindow()
{
    if (IEffectWindow* reverb = window()) {
        reverb->showWindow();
    }
}

void MasterEffectManager::hideWindow()
{
    if (IEffectWindow* reverb = window()) {
        reverb->hideWindow();
    }
}

void MasterEffectManager::closeWindow()
{
    if (IEffectWindow* reverb = window()) {
        reverb->postClose();
    }
}

void MasterEffectManager::deleteWindow()
{
    IEffectWindow* reverb = window();
    m_window = nullptr;
    m_object.clear();
    if (reverb != nullptr) {
        reverb->deleteWindow();
    }
}

void MasterEffectManager::setWindowState(int channel, int state)
{
    if (state != 2) {
        emit effectEditValueChanged(kMasterChannel, 1);
        IEffectWindow* reverb = window();
        // Forget first: the close reports closed, which comes back here.
        m_window = nullptr;
        m_object.clear();
        if (reverb != nullptr) {
            reverb->closeWindow();
        }
        return;
    }
    if (IEffectWindow* reverb = window()) {
        reverb->raiseWindow();
        return;
    }
    if (!m_factory) {
        return;
    }
    int32_t reverbType = 0;
    if (ILXParmlink* link = m_hub != nullptr ? m_hub->parmlink() : nullptr) {
        if (FAILED(link->getValue(lx62::protocol::param::FxRevType, 0, &reverbType, 0))) {
            reverbType = 0;
        }
    }
    EffectWindowRequest request;
    request.hub = m_hub;
    request.reverb = true;
    request.kind = 0;
    request.reverbType = reverbType;
    request.channel = channel;
    IEffectWindow* reverb = m_factory(request);
    if (reverb == nullptr || reverb->object() == nullptr) {
        return;
    }
    m_window = reverb;
    m_object = reverb->object();
    connect(reverb->object(), SIGNAL(closed(int, int)), this, SLOT(slotMasterEffectStateChanged(int, int)));
}

void MasterEffectManager::slotMasterEffectStateChanged(int channel, int state)
{
    setWindowState(channel, state);
}
