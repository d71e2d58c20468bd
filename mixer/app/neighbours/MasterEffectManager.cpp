#include "mixer/app/neighbours/MasterEffectManager.h"

MasterEffectManager::MasterEffectManager(ILXParmlink* parmlink) : m_parmlink(parmlink) {}

void MasterEffectManager::showWindow() {}

void MasterEffectManager::hideWindow() {}

void MasterEffectManager::closeWindow() {}

void MasterEffectManager::deleteWindow() {}

void MasterEffectManager::slotMasterEffectStateChanged(int, int)
{
    emit effectEditValueChanged(kMasterChannel, 1);
}
