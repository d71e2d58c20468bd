#include "mixer/scenes/effects/EffectManager.h"

#include "mixer/scenes/effects/IEffectHub.h"

#include "protocol/ParamIds.h"

namespace param = lx62::protocol::param;

namespace {

constexpr int kInputChannels = 6;

bool isInput(int channel)
{
    return channel >= 0 && channel < kInputChannels;
}

} // namespace

EffectManager::EffectManager(IEffectHub* hub, QObject* parent)
    : QObject(parent), m_hub(hub), m_factory(EffectWindows::defaultFactory())
{
    if (m_hub != nullptr && m_hub->notifier() != nullptr) {
        connect(m_hub->notifier(), SIGNAL(digitalLayoutChanged()), this, SLOT(slotDigitalLayoutChanged()));
    }
}

EffectManager::~EffectManager() = default;

void EffectManager::setWindowFactory(EffectWindowFactory factory)
{
    m_factory = std::move(factory);
}

int32_t EffectManager::read(uint16_t paramId, uint16_t element) const
{
    int32_t value = 0;
    if (ILXParmlink* link = m_hub != nullptr ? m_hub->parmlink() : nullptr) {
        link->getValue(paramId, element, &value, 0);
    }
    return value;
}

int EffectManager::insertValue(int channel) const
{
    if (m_hub == nullptr || !isInput(channel)) {
        return 0;
    }
    const uint16_t element = m_hub->elementOf(channel);
    for (const uint16_t patch : {param::ChFxInsPrePatch, param::ChFxInsPostPatch, param::ChGtrFxInsPrePatch,
                                 param::ChGtrFxInsPostPatch}) {
        if (const int32_t value = read(patch, element); value != 0) {
            return value;
        }
    }
    return 0;
}

bool EffectManager::isEffectInserted(int channel) const
{
    return insertValue(channel) != 0;
}

int EffectManager::fxUnitOf(int channel) const
{
    const int value = insertValue(channel);
    return value > 0 ? value - 1 : 0;
}

int EffectManager::slotOf(int channel) const
{
    if (m_hub == nullptr || !isInput(channel)) {
        return -1;
    }
    const int slot = m_hub->chFxKind(channel) > 0 ? 1 + m_hub->chFxType(channel) : 0;
    return slot >= 0 && slot < kSlotCount ? slot : -1;
}

EffectManager::Slot* EffectManager::slotFor(int channel)
{
    const int slot = slotOf(channel);
    return slot >= 0 ? &m_slots[static_cast<size_t>(slot)] : nullptr;
}

const EffectManager::Slot* EffectManager::slotFor(int channel) const
{
    const int slot = slotOf(channel);
    return slot >= 0 ? &m_slots[static_cast<size_t>(slot)] : nullptr;
}

IEffectWindow* EffectManager::windowOf(const Slot& slot) const
{
    // A window deletes itself when it closes; its QObject tells whether it is still there.
    return slot.object.isNull() ? nullptr : slot.window;
}

int EffectManager::slotOwner(int slot) const
{
    return slot >= 0 && slot < kSlotCount ? m_slots[static_cast<size_t>(slot)].owner : -1;
}

IEffectWindow* EffectManager::effectWindow(int channel) const
{
    const Slot* slot = slotFor(channel);
    return slot != nullptr ? windowOf(*slot) : nullptr;
}

bool EffectManager::isEditing(int channel) const
{
    const Slot* slot = slotFor(channel);
    return slot != nullptr && slot->owner == channel && isEffectInserted(channel);
}

void EffectManager::refused(int channel)
{
    emit effectOnOffValueChanged(channel, false);
    emit notEnoughResources();
}

bool EffectManager::switchOn(int channel)
{
    ILXParmlink* link = m_hub != nullptr ? m_hub->parmlink() : nullptr;
    if (link == nullptr || !isInput(channel)) {
        return false;
    }
    const uint16_t element = m_hub->elementOf(channel);
    const auto kind = static_cast<uint16_t>(m_hub->chFxKind(channel));
    const auto insertPoint = static_cast<uint8_t>(m_hub->fxInsPoint(channel));
    const HRESULT result = link->checkEffectResource(kind, element);
    if (m_hub->isPaired(channel)) {
        if (result != effectresource::Fits) {
            refused(channel);
            return false;
        }
        link->assignEffect(kind, element, insertPoint);
        emit effectEditValueChanged(partnerOf(channel), 1);
        return true;
    }
    if (result == effectresource::OtherEffect) {
        link->releaseEffect(0, element);
        link->releaseEffect(1, element);
        link->assignEffect(kind, element, insertPoint);
    } else if (result == effectresource::Fits) {
        link->assignEffect(kind, element, insertPoint);
    } else if (result == effectresource::NotNow && insertValue(channel) != 0) {
        // The effect is already in place.
    } else {
        refused(channel);
        return false;
    }
    if (kind == 1) {
        link->setValue(param::GtrFxType, 0, m_hub->chFxType(channel), 0, 0, true);
    }
    return true;
}

bool EffectManager::setEffectOn(int channel, bool on)
{
    if (on) {
        return switchOn(channel);
    }
    ILXParmlink* link = m_hub != nullptr ? m_hub->parmlink() : nullptr;
    if (link == nullptr || !isInput(channel)) {
        return false;
    }
    // The strip's buttons follow from the device's insert-patch notifications.
    link->releaseEffect(static_cast<uint16_t>(m_hub->chFxKind(channel)), m_hub->elementOf(channel));
    return true;
}

bool EffectManager::resourceAvailable(int channel, int typeIndex)
{
    ILXParmlink* link = m_hub != nullptr ? m_hub->parmlink() : nullptr;
    if (link == nullptr || !isInput(channel)) {
        return false;
    }
    const HRESULT result = link->checkEffectResource(typeIndex > 0 ? 1 : 0, m_hub->elementOf(channel));
    if (result == effectresource::Fits || result == effectresource::NotNow ||
        result == effectresource::OtherEffect) {
        return true;
    }
    emit notEnoughResources();
    return false;
}

void EffectManager::changeType(int channel, int typeIndex)
{
    if (m_hub == nullptr || !isInput(channel) || typeIndex < 0 || typeIndex >= kSlotCount) {
        return;
    }
    const auto setType = [this, channel, typeIndex] {
        m_hub->setChFxType(channel, typeIndex);
        if (m_hub->isPaired(channel)) {
            m_hub->setChFxType(partnerOf(channel), typeIndex);
        }
    };
    if (isEditing(channel)) {
        closeWindowOf(channel);
        setType();
        if (switchOn(channel)) {
            const Slot* slot = slotFor(channel);
            if (slot != nullptr && windowOf(*slot) == nullptr) {
                openWindow(channel);
            } else {
                setEditState(channel, 2);
            }
        } else {
            setEditState(channel, 1);
        }
        return;
    }
    const Slot* old = slotFor(channel);
    const QPointer<QObject> oldObject = old != nullptr ? old->object : QPointer<QObject>();
    IEffectWindow* const oldWindow = old != nullptr ? windowOf(*old) : nullptr;
    setType();
    if (isEffectInserted(channel) && switchOn(channel)) {
        // Both windows re-read their channel lists: the channel left one kind and joined another.
        if (oldWindow != nullptr && !oldObject.isNull()) {
            oldWindow->setChannel(oldWindow->channel());
        }
        const Slot* now = slotFor(channel);
        IEffectWindow* newWindow = now != nullptr ? windowOf(*now) : nullptr;
        if (newWindow != nullptr && newWindow != oldWindow) {
            newWindow->setChannel(newWindow->channel());
        }
    }
}

void EffectManager::setEditState(int channel, int state)
{
    Slot* slot = slotFor(channel);
    if (slot == nullptr) {
        return;
    }
    if (state == 2) {
        const int owner = slot->owner;
        if (owner != -1 && owner != channel && m_hub->chFxKind(owner) == m_hub->chFxKind(channel)) {
            emit effectEditValueChanged(owner, 1);
            if (m_hub->isPaired(owner)) {
                emit effectEditValueChanged(partnerOf(owner), 1);
            }
        }
        slot->owner = channel;
        if (IEffectWindow* window = windowOf(*slot)) {
            window->setChannel(channel);
            // setChannel may have closed the window (the channel list lost the channel).
            if (IEffectWindow* still = windowOf(*slot)) {
                still->raiseWindow();
            }
        } else {
            openWindow(channel);
        }
    } else if (state == 1) {
        const int shown = isEffectInserted(channel) ? 1 : 0;
        emit effectEditValueChanged(channel, shown);
        bool close = slot->owner == channel;
        if (m_hub->isPaired(channel)) {
            emit effectEditValueChanged(partnerOf(channel), shown);
            close = close || slot->owner == partnerOf(channel);
        }
        if (close) {
            closeWindowOf(channel);
        }
    }
}

void EffectManager::setInsertPoint(int channel, bool post)
{
    ILXParmlink* link = m_hub != nullptr ? m_hub->parmlink() : nullptr;
    if (link == nullptr || !isInput(channel)) {
        return;
    }
    link->assignEffect(static_cast<uint16_t>(m_hub->chFxKind(channel)), m_hub->elementOf(channel),
                       post ? 1 : 0);
}

void EffectManager::openWindow(int channel)
{
    Slot* slot = slotFor(channel);
    if (slot == nullptr || windowOf(*slot) != nullptr || !m_factory) {
        return;
    }
    slot->owner = channel;
    EffectWindowRequest request;
    request.hub = m_hub;
    request.manager = this;
    request.reverb = false;
    request.kind = m_hub->chFxKind(channel);
    request.reverbType = 0;
    request.channel = channel;
    IEffectWindow* window = m_factory(request);
    if (window == nullptr || window->object() == nullptr) {
        return;
    }
    slot->window = window;
    slot->object = window->object();
    connect(window->object(), SIGNAL(closed(int, int, int)), this,
            SLOT(slotVLREffectStateChanged(int, int, int)));
    connect(window->object(), SIGNAL(changedCh(int)), this, SLOT(slotEffectChannelChanged(int)));
}

void EffectManager::closeSlotWindow(Slot& slot)
{
    IEffectWindow* window = windowOf(slot);
    QPointer<QObject> object = slot.object;
    // Forget first: the close may come back here through the window's signals.
    slot.owner = -1;
    slot.window = nullptr;
    slot.object.clear();
    if (window != nullptr && !object.isNull()) {
        // Blocked for good: a close deferred by an open file dialog must not report later.
        object->blockSignals(true);
        window->closeWindow();
    }
}

void EffectManager::closeWindowOf(int channel)
{
    if (Slot* slot = slotFor(channel)) {
        closeSlotWindow(*slot);
    }
}

void EffectManager::closeSlotWindowQuietly(int slot)
{
    if (slot >= 0 && slot < kSlotCount) {
        closeSlotWindow(m_slots[static_cast<size_t>(slot)]);
    }
}

void EffectManager::checkPairLink(int channel, bool linked)
{
    if (!linked || m_hub == nullptr || !isInput(channel)) {
        return;
    }
    const int even = channel & ~1;
    const int odd = channel | 1;
    if ((!isEffectInserted(even) || m_hub->chFxKind(even) != m_hub->chFxKind(odd)) && isEditing(odd)) {
        closeWindowOf(odd);
        emit effectEditValueChanged(odd, 1);
    }
}

void EffectManager::applyPairLink(int channel, bool linked)
{
    if (m_hub == nullptr || !isInput(channel) || (channel & 1) != 0) {
        return;
    }
    ILXParmlink* link = m_hub->parmlink();
    if (linked && link != nullptr) {
        const int odd = channel + 1;
        const auto evenKind = static_cast<uint16_t>(m_hub->chFxKind(channel));
        const HRESULT result = link->checkEffectResource(evenKind, m_hub->elementOf(odd));
        if (result != effectresource::Fits && !isEffectInserted(odd)) {
            link->releaseEffect(evenKind, m_hub->elementOf(channel));
            link->releaseEffect(static_cast<uint16_t>(m_hub->chFxKind(odd)), m_hub->elementOf(odd));
            setEditState(channel, 1);
            changeType(channel, 0);
        }
    }
    followPairWindow(channel, linked);
}

void EffectManager::followPairWindow(int channel, bool)
{
    if (!isInput(channel) || (channel & 1) != 0) {
        return;
    }
    Slot* slot = slotFor(channel);
    if (slot == nullptr || slot->owner != channel + 1 || !isEffectInserted(channel)) {
        return;
    }
    emit effectEditValueChanged(channel, 2);
    emit effectEditValueChanged(channel + 1, 1);
    slot->owner = channel;
    if (IEffectWindow* window = windowOf(*slot)) {
        window->setChannel(channel);
    }
}

void EffectManager::showWindows()
{
    for (size_t i = 0; i < m_slots.size(); ++i) {
        IEffectWindow* window = windowOf(m_slots[i]);
        if (window == nullptr || m_slots[i].owner == -1) {
            continue;
        }
        window->showWindow();
        // Insert and pair changes that came while the window was hidden were not shown: re-read
        // the channel (which may close the window when its channel lost the effect).
        if (windowOf(m_slots[i]) == window && m_slots[i].owner != -1) {
            window->setChannel(window->channel());
        }
    }
}

void EffectManager::hideWindows()
{
    for (const Slot& slot : m_slots) {
        if (IEffectWindow* window = windowOf(slot); window != nullptr && slot.owner != -1) {
            window->hideWindow();
        }
    }
}

void EffectManager::closeWindows()
{
    for (const Slot& slot : m_slots) {
        if (IEffectWindow* window = windowOf(slot)) {
            window->postClose();
        }
    }
}

void EffectManager::deleteWindows()
{
    for (Slot& slot : m_slots) {
        IEffectWindow* window = windowOf(slot);
        slot.owner = -1;
        slot.window = nullptr;
        slot.object.clear();
        if (window != nullptr) {
            window->deleteWindow();
        }
    }
}

void EffectManager::slotVLREffectStateChanged(int channel, int state, int)
{
    setEditState(channel, state);
}

void EffectManager::slotVLREffectStateChanged(int channel, int state)
{
    setEditState(channel, state);
}

void EffectManager::slotEffectChannelChanged(int channel)
{
    Slot* slot = slotFor(channel);
    if (slot == nullptr) {
        return;
    }
    const int owner = slot->owner;
    if (owner != -1) {
        emit effectEditValueChanged(owner, 1);
        if (m_hub->isPaired(owner)) {
            emit effectEditValueChanged(partnerOf(owner), 1);
        }
    }
    slot->owner = channel;
    emit effectEditValueChanged(channel, 2);
}

void EffectManager::slotDigitalLayoutChanged()
{
    if (m_hub == nullptr) {
        return;
    }
    for (Slot& slot : m_slots) {
        const int owner = slot.owner;
        if (owner == -1) {
            continue;
        }
        bool present = false;
        for (int i = 0; i < kInputChannels; ++i) {
            present = present || m_hub->inputChannelOf(i) == owner;
        }
        if (!present) {
            setEditState(owner, 1);
            if (ILXParmlink* link = m_hub->parmlink()) {
                link->releaseEffect(static_cast<uint16_t>(m_hub->chFxKind(owner)), m_hub->elementOf(owner));
            }
        }
    }
}
