#include "mixer/app/neighbours/EffectManager.h"

#include "mixer/app/binding/ChannelFxStatus.h"
#include "mixer/app/binding/StripLayout.h"

#include "protocol/ParamIds.h"

#include <array>

namespace param = lx62::protocol::param;

EffectManager::EffectManager(ILXParmlink* parmlink, const ChannelFxStatus* fxStatus)
    : m_parmlink(parmlink), m_fxStatus(fxStatus)
{
}

QWidget* EffectManager::effectWindow(int) const
{
    return nullptr;
}

void EffectManager::showWindows() {}

void EffectManager::hideWindows() {}

void EffectManager::closeWindows() {}

void EffectManager::deleteWindows() {}

bool EffectManager::isEffectInserted(int channel) const
{
    if (m_parmlink == nullptr || !StripLayout::isInputChannel(channel)) {
        return false;
    }
    static constexpr std::array<uint16_t, 4> kPatches{param::ChFxInsPrePatch, param::ChFxInsPostPatch,
                                                      param::ChGtrFxInsPrePatch, param::ChGtrFxInsPostPatch};
    const uint16_t element = StripLayout::elementOf(channel);
    for (const uint16_t patch : kPatches) {
        int32_t value = 0;
        if (SUCCEEDED(m_parmlink->getValue(patch, element, &value, 0)) && value != 0) {
            return true;
        }
    }
    return false;
}

void EffectManager::setInsertPoint(int channel, bool post)
{
    if (m_parmlink == nullptr || m_fxStatus == nullptr || !StripLayout::isInputChannel(channel)) {
        return;
    }
    m_parmlink->assignEffect(static_cast<uint16_t>(m_fxStatus->kind(channel)),
                             StripLayout::elementOf(channel), post ? 1 : 0);
}

void EffectManager::checkPairLink(int, bool) {}

void EffectManager::applyPairLink(int, bool) {}

void EffectManager::followPairWindow(int, bool) {}
