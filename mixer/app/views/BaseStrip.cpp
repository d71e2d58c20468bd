#include "mixer/app/views/BaseStrip.h"

#include "mixer/app/binding/SetupData.h"
#include "mixer/app/widgets/LXUtilities.h"

#include "protocol/ParamIds.h"

namespace param = lx62::protocol::param;

bool BaseStrip::onlyHeld(int modifiers)
{
    constexpr int kHeldKeys = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    return (NS_LXUtilities::keyboardModifiers() & kHeldKeys) == modifiers;
}

BaseStrip::BaseStrip(QWidget* parent, int stripIndex, SetupData* setupData)
    : QWidget(parent), m_setupData(setupData), m_stripIndex(stripIndex)
{
    if (m_setupData != nullptr) {
        BaseStrip::updateChannel();
    }
}

BaseStrip::BaseStrip(QWidget* parent, int stripIndex, int inputChannel, int element, SetupData* setupData)
    : QWidget(parent), m_setupData(setupData), m_stripIndex(stripIndex), m_inputChannel(inputChannel),
      m_element(element)
{
}

void BaseStrip::updateChannel()
{
    m_inputChannel = SetupData::inputChannelOf(m_stripIndex);
    m_element = SetupData::elementOf(m_stripIndex);
}

void BaseStrip::setBothMixes(int element, int value, int base)
{
    ILXParmlink* parmlink = m_setupData != nullptr ? m_setupData->parmlink() : nullptr;
    if (parmlink == nullptr || !onlyHeld(Qt::AltModifier)) {
        return;
    }
    parmlink->setValuePair(static_cast<uint16_t>(base), static_cast<uint16_t>(element), value, true);
}

void BaseStrip::setLevelBothMixes(int element, int value)
{
    if (m_inputChannel < 0 || m_inputChannel > 9) {
        return;
    }
    const int base = m_inputChannel < 6   ? param::ChSendMixBus1Level
                     : m_inputChannel < 8 ? param::DawSendMixBus1Level
                                          : param::MasterMixBus1Level;
    setBothMixes(element, value, base);
}

void BaseStrip::setPanBothMixes(int element, int value)
{
    if (m_inputChannel < 0 || m_inputChannel > 9) {
        return;
    }
    const int base = m_inputChannel < 6   ? param::ChSendMixBus1Pan
                     : m_inputChannel < 8 ? param::DawSendMixBus1Bal
                                          : param::MasterMixBus1Bal;
    setBothMixes(element, value, base);
}

void BaseStrip::setLevelAllChannels(bool skip, int inputChannel, int value, int mix)
{
    ILXParmlink* parmlink = m_setupData != nullptr ? m_setupData->parmlink() : nullptr;
    if (skip || inputChannel < 0 || inputChannel >= 6 || parmlink == nullptr || mix < 0 || mix > 1 ||
        !onlyHeld(Qt::ControlModifier | Qt::ShiftModifier)) {
        return;
    }
    parmlink->setValueAllElements(static_cast<uint16_t>(param::ChSendMixBus1Level + mix), value, true);
}
