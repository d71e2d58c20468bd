#include "mixer/app/EffectManager.h"

#include "mixer/app/SetupData.h"

#include "protocol/ParamIds.h"

#include <array>

namespace param = lx62::protocol::param;

EffectManager::EffectManager(SetupData* setupData) : m_setupData(setupData) {}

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
    ILXParmlink* parmlink = m_setupData->parmlink();
    if (parmlink == nullptr || channel < 0 || channel >= SetupData::kInputChannelCount) {
        return false;
    }
    static constexpr std::array<uint16_t, 4> kPatches{param::ChFxInsPrePatch, param::ChFxInsPostPatch,
                                                      param::ChGtrFxInsPrePatch, param::ChGtrFxInsPostPatch};
    const uint16_t element = SetupData::elementOf(channel);
    for (const uint16_t patch : kPatches) {
        int32_t value = 0;
        if (SUCCEEDED(parmlink->getValue(patch, element, &value, 0)) && value != 0) {
            return true;
        }
    }
    return false;
}

void EffectManager::setInsertPoint(int channel, bool post)
{
    ILXParmlink* parmlink = m_setupData->parmlink();
    if (parmlink == nullptr || channel < 0 || channel >= SetupData::kInputChannelCount) {
        return;
    }
    parmlink->assignEffect(static_cast<uint16_t>(m_setupData->chFxKind(channel)),
                           SetupData::elementOf(channel), post ? 1 : 0);
}

void EffectManager::checkPairLink(int, bool) {}

void EffectManager::applyPairLink(int, bool) {}

void EffectManager::followPairWindow(int, bool) {}
