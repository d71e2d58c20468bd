// The slot of every operation of the brand host's interfaces: a wrong slot compiles and then calls
// the wrong method, so each is checked against the method table's layout (Itanium C++ ABI: a
// pointer to a virtual member holds 1 + the slot's byte offset in the table).
#include "interfaces/IHostClassManager.h"
#include "interfaces/host/HostActionRegistry.h"
#include "interfaces/host/HostApplicationInfo.h"
#include "interfaces/host/HostApplicationState.h"
#include "interfaces/host/HostAttributeList.h"
#include "interfaces/host/HostAudioDriverInfo.h"
#include "interfaces/host/HostChannelCustomPane.h"
#include "interfaces/host/HostChannelInputs.h"
#include "interfaces/host/HostDeviceRegistry.h"
#include "interfaces/host/HostIdleRegistry.h"
#include "interfaces/host/HostListControl.h"
#include "interfaces/host/HostLocalisationRegistry.h"
#include "interfaces/host/HostMatrixControl.h"
#include "interfaces/host/HostMediaAttributes.h"
#include "interfaces/host/HostMediaFileService.h"
#include "interfaces/host/HostMediaItem.h"
#include "interfaces/host/HostMixerFolder.h"
#include "interfaces/host/HostPanePreparation.h"
#include "interfaces/host/HostParameter.h"
#include "interfaces/host/HostPort.h"
#include "interfaces/host/HostPortList.h"
#include "interfaces/host/HostPortRegistry.h"
#include "interfaces/host/HostPresetBrowser.h"
#include "interfaces/host/HostProject.h"
#include "interfaces/host/HostProjectAttributes.h"
#include "interfaces/host/HostProjectDocument.h"
#include "interfaces/host/HostProjectRegistry.h"
#include "interfaces/host/HostServices.h"
#include "interfaces/host/HostSkinRegistry.h"
#include "interfaces/host/HostTakeOverHook.h"
#include "interfaces/host/HostValueControl.h"
#include "interfaces/host/HostValueRepresentationHolder.h"
#include "interfaces/host/HostVersionInfo.h"
#include "interfaces/host/HostWindow.h"
#include "interfaces/host/IActionHandler.h"
#include "interfaces/host/ICloseWindowNotification.h"
#include "interfaces/host/IIdleHandler.h"
#include "interfaces/host/IMatrixDef.h"
#include "interfaces/host/IMediaCreateClient.h"
#include "interfaces/host/IMediaSelectClient.h"
#include "interfaces/host/IPlugController.h"
#include "interfaces/host/IPlugController2.h"
#include "interfaces/host/IPlugController3.h"
#include "interfaces/host/IPlugDevice.h"
#include "interfaces/host/IPortRegistryNotification.h"
#include "interfaces/host/IProjectNotification2.h"
#include "interfaces/host/IProjectStorageNotification.h"
#include "interfaces/host/IValueStringRepresentation.h"
#include "interfaces/host/IViewBuilder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

template <typename Method> long slotOf(Method method)
{
    static_assert(sizeof(Method) == 2 * sizeof(void*));
    std::uintptr_t words[2];
    std::memcpy(words, &method, sizeof words);
    return (words[0] & 1) ? static_cast<long>((words[0] - 1) / sizeof(void*)) : -1;
}

struct Slot
{
    const char* name;
    long slot;
    long expected;
};

#define SLOT(method, n)                                                                                      \
    Slot                                                                                                     \
    {                                                                                                        \
#method, slotOf(&method), n                                                                          \
    }

TEST(HostInterfaceSlots, EveryOperationSitsInItsSlot)
{
    const Slot slots[] = {
        SLOT(Korvat::FUnknown::queryInterface, 0),
        SLOT(Korvat::FUnknown::release, 2),
        SLOT(HostApplicationInfo::getApplicationName, 3),
        SLOT(HostApplicationInfo::getApplicationVersion, 4),
        SLOT(HostApplicationInfo::getApplicationText, 5),
        SLOT(HostServices::getClassManager, 3),
        SLOT(IHostClassManager::createInstance, 5),
        SLOT(IHostClassManager::releaseInstance, 6),
        SLOT(HostLocalisationRegistry::registerTable, 8),
        SLOT(HostSkinRegistry::registerSkin, 5),
        SLOT(HostSkinRegistry::createWindow, 8),
        SLOT(HostSkinRegistry::createView, 10),
        SLOT(HostIdleRegistry::addIdleHandler, 4),
        SLOT(HostIdleRegistry::removeIdleHandler, 5),
        SLOT(HostActionRegistry::addActionHandler, 5),
        SLOT(HostActionRegistry::removeActionHandler, 6),
        SLOT(HostPortRegistry::addNotification, 8),
        SLOT(HostPortRegistry::removeNotification, 9),
        SLOT(HostProjectRegistry::addNotification, 6),
        SLOT(HostProjectRegistry::removeNotification, 7),
        SLOT(HostApplicationState::mayTerminate, 15),
        SLOT(HostVersionInfo::getName, 3),
        SLOT(HostVersionInfo::getVersion, 4),
        SLOT(HostAudioDriverInfo::getDriverName, 4),
        SLOT(HostDeviceRegistry::findDevice, 6),
        SLOT(HostDeviceRegistry::addDevice, 7),
        SLOT(HostDeviceRegistry::removeDevice, 9),
        SLOT(HostMixerFolder::getName, 3),
        SLOT(HostMixerFolder::countChildren, 10),
        SLOT(HostMixerFolder::getChild, 11),
        SLOT(HostChannelInputs::isInputChannel, 3),
        SLOT(HostChannelInputs::fillPorts, 4),
        SLOT(HostChannelCustomPane::setPane, 3),
        SLOT(HostChannelCustomPane::removePane, 4),
        SLOT(HostChannelCustomPane::getPane, 5),
        SLOT(HostPortList::countPorts, 4),
        SLOT(HostPortList::getPort, 7),
        SLOT(HostPort::isKind, 4),
        SLOT(HostPort::isOwner, 5),
        SLOT(HostPort::isUsable, 6),
        SLOT(HostPort::getName, 7),
        SLOT(HostPort::getConnection, 8),
        SLOT(HostPort::isPublished, 11),
        SLOT(HostWindow::show, 3),
        SLOT(HostWindow::bringToFront, 7),
        SLOT(HostWindow::setTitle, 9),
        SLOT(HostWindow::close, 10),
        SLOT(HostWindow::addCloseNotification, 12),
        SLOT(HostWindow::removeCloseNotification, 13),
        SLOT(HostParameter::getValue, 5),
        SLOT(HostParameter::reset, 6),
        SLOT(HostParameter::setOwner, 9),
        SLOT(HostParameter::getTag, 11),
        SLOT(HostParameter::getDisplayText, 17),
        SLOT(HostParameter::setText, 18),
        SLOT(HostParameter::setValue, 19),
        SLOT(HostParameter::setMinimum, 20),
        SLOT(HostParameter::setMaximum, 21),
        SLOT(HostListParameter::setValue, 19),
        SLOT(HostListControl::setTexts, 4),
        SLOT(HostListControl::clearTexts, 7),
        SLOT(HostValueControl::setDefaultValue, 32),
        SLOT(HostValueControl::setFlag, 35),
        SLOT(HostValueRepresentationHolder::setRepresentation, 3),
        SLOT(HostMatrixControl::setDefinition, 3),
        SLOT(HostMatrixControl::setRowCount, 4),
        SLOT(HostMatrixControl::refreshRow, 5),
        SLOT(HostMatrixControl::setOption, 6),
        SLOT(HostMatrixControl::getRowCount, 8),
        SLOT(HostPanePreparation::prepare, 3),
        SLOT(HostPresetBrowser::createView, 3),
        SLOT(HostPresetBrowser::setCreateClient, 4),
        SLOT(HostPresetBrowser::setSelectClient, 5),
        SLOT(HostPresetBrowser::setFolder, 6),
        SLOT(HostPresetBrowser::setKey, 7),
        SLOT(HostMediaFileService::openStream, 4),
        SLOT(HostMediaFileService::closeStream, 5),
        SLOT(HostMediaItem::newReference, 14),
        SLOT(HostMediaAttributes::setValue, 5),
        SLOT(HostProject::addStorageNotification, 19),
        SLOT(HostProject::removeStorageNotification, 20),
        SLOT(HostProjectAttributes::setAttribute, 6),
        SLOT(HostProjectAttributes::getAttribute, 7),
        SLOT(HostAttributeList::set, 3),
        SLOT(HostAttributeList::setBinary, 5),
        SLOT(HostAttributeList::get, 6),
        SLOT(HostAttributeList::getBinary, 11),
        SLOT(HostAttributeList::getBinarySize, 12),
        SLOT(HostProjectDocument::markChanged, 22),
        SLOT(HostTakeOverHook::run, 3),
        SLOT(IIdleHandler::onIdle, 3),
        SLOT(IActionHandler::handleAction, 3),
        SLOT(IPortRegistryNotification::portRegistered, 3),
        SLOT(ICloseWindowNotification::windowClosed, 3),
        SLOT(IProjectNotification2::projectActivated, 3),
        SLOT(IProjectNotification2::projectDeactivated, 4),
        SLOT(IProjectNotification2::projectLoading, 5),
        SLOT(IProjectNotification2::projectClosed, 6),
        SLOT(IProjectNotification2::projectNotification7, 7),
        SLOT(IProjectNotification2::projectNotification8, 8),
        SLOT(IProjectStorageNotification::projectStoring, 3),
        SLOT(IPlugController::findControl, 3),
        SLOT(IPlugController::controlChanged, 4),
        SLOT(IPlugController2::isFeatureShown, 3),
        SLOT(IPlugController3::getSubController, 3),
        SLOT(IViewBuilder::createView, 3),
        SLOT(IPlugDevice::getDeviceName, 3),
        SLOT(IPlugDevice::deviceOperation4, 4),
        SLOT(IPlugDevice::deviceOperation10, 10),
        SLOT(IPlugDevice::deviceOperation12, 12),
        SLOT(IMatrixDef::getText, 3),
        SLOT(IMatrixDef::setText, 4),
        SLOT(IMatrixDef::getState, 5),
        SLOT(IMatrixDef::setState, 6),
        SLOT(IValueStringRepresentation::valueToText, 3),
        SLOT(IValueStringRepresentation::textToValue, 4),
        SLOT(KvMedia::IMediaSelectClient::getCurrentItem, 3),
        SLOT(KvMedia::IMediaSelectClient::takeSnapshot, 4),
        SLOT(KvMedia::IMediaSelectClient::selectItem, 5),
        SLOT(KvMedia::IMediaSelectClient::restoreSnapshot, 6),
        SLOT(KvMedia::IMediaCreateClient::createItem, 3),
    };
    for (const Slot& slot : slots) {
        EXPECT_EQ(slot.expected, slot.slot) << slot.name;
    }
}

TEST(HostInterfaceSlots, IdsAreTheRegistryFormsInTextOrder)
{
    struct Id
    {
        const char* name;
        const Korvat::FUID& iid;
        const char* text;
    };
    const Id ids[] = {
        {"HostApplicationInfo", HostApplicationInfo::iid, "CC0B7716362B4EE589EE5F415458463F"},
        {"HostServices", HostServices::iid, "EEC8968380DB43369177273E138A763B"},
        {"HostSkinRegistry", HostSkinRegistry::iid, "83424C65EFD34800BD108C370499F9D4"},
        {"HostApplicationState", HostApplicationState::iid, "1BC828870EE84A338981D81E7B58EC93"},
        {"IIdleHandler", IIdleHandler::iid, "D70BBB58C80545B8AB8264180B673A84"},
        {"IProjectNotification2", IProjectNotification2::iid, "7A43C28EBAC248D1B72D1AA220FEBF10"},
        {"IPlugController", IPlugController::iid, "0466B781A08611D5BECC00A0C9A636BC"},
        {"HostOnOffParameter", HostOnOffParameter::iid, "D2D767F5A3B74B448A8A83FD04C1B489"},
        {"HostMatrixControl", HostMatrixControl::iid, "27394E7F5D1246309A0A04BBC58F9AAF"},
        {"kHostMatrixClassId", kHostMatrixClassId, "C1B3E7B472C54C608ED701E1DA039AB6"},
    };
    for (const Id& id : ids) {
        char text[Korvat::FUID::kTextSize] = {};
        id.iid.toString(text);
        EXPECT_STREQ(id.text, text) << id.name;
    }
}

} // namespace
