#include "mixer/app/MasterEffectManager.h"

MasterEffectManager::MasterEffectManager(SetupData* setupData) : m_setupData(setupData) {}

void MasterEffectManager::showWindow() {}

void MasterEffectManager::hideWindow() {}

void MasterEffectManager::closeWindow() {}

void MasterEffectManager::deleteWindow() {}

void MasterEffectManager::slotMasterEffectStateChanged(int, int)
{
    emit effectEditValueChanged(kMasterChannel, 1);
}
