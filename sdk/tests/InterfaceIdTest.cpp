// Every interface's identifier against the module's table of interface ids.
#include "sdk/base/FObject.h"
#include "sdk/base/IPlugView.h"
#include "sdk/base/IPluginFactory.h"
#include "sdk/base/IUpdateHandler.h"
#include "sdk/vst/IAudioProcessor.h"
#include "sdk/vst/IComponent.h"
#include "sdk/vst/IConnectionPoint.h"
#include "sdk/vst/IContextMenu.h"
#include "sdk/vst/IEditController.h"
#include "sdk/vst/IHostApplication.h"
#include "sdk/vst/IMidiMapping.h"
#include "sdk/vst/IParameterFinder.h"
#include "sdk/vst/IUnitInfo.h"
#include "sdk/vst/IXmlRepresentationController.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace Korvat;
using namespace Korvat::Vst;

namespace {

std::string text(const FUID& id)
{
    char8 buffer[FUID::kTextSize];
    id.toString(buffer);
    return buffer;
}

// The registry form {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX} without its separators.
std::string digits(std::string registry)
{
    std::string out;
    for (char c : registry) {
        if (c != '{' && c != '}' && c != '-') {
            out += c;
        }
    }
    return out;
}

struct Entry
{
    const char* name;
    FUID id;
    const char* registry;
};

const Entry kPublished[] = {
    {"FUnknown", FUnknown::iid, "{00000000-0000-0000-C000-000000000046}"},
    {"IDependent", IDependent::iid, "{F52B7AAE-DE72-416D-8AF1-8ACE9DD7BD5E}"},
    {"IUpdateHandler", IUpdateHandler::iid, "{F5246D56-8654-4D60-B026-AFB57B697B37}"},
    {"IUpdateManager", IUpdateManager::iid, "{030B780C-D6E6-418D-8CE0-0BC209C834D4}"},
    {"IPluginBase", IPluginBase::iid, "{22888DDB-156E-45AE-8358-B34808190625}"},
    {"IPluginFactory", IPluginFactory::iid, "{7A4D811C-5211-4A1F-AED9-D2EE0B43BF9F}"},
    {"IPluginFactory2", IPluginFactory2::iid, "{0007B650-F24B-4C0B-A464-EDB9F00B2ABB}"},
    {"IPluginFactory3", IPluginFactory3::iid, "{4555A2AB-C123-4E57-9B12-291036878931}"},
    {"IComponent", IComponent::iid, "{E831FF31-F2D5-4301-928E-BBEE25697802}"},
    {"IAudioProcessor", IAudioProcessor::iid, "{42043F99-B7DA-453C-A569-E79D9AAEC33D}"},
    {"IConnectionPoint", IConnectionPoint::iid, "{70A4156F-6E6E-4026-9891-48BFAA60D8D1}"},
    {"IEditController", IEditController::iid, "{DCD7BBE3-7742-448D-A874-AACC979C759E}"},
    {"IEditController2", IEditController2::iid, "{7F4EFE59-F320-4967-AC27-A3AEAFB63038}"},
    {"IUnitInfo", IUnitInfo::iid, "{3D4BD6B5-913A-4FD2-A886-E768A5EB92C1}"},
    {"IMidiMapping", IMidiMapping::iid, "{DF0FF9F7-49B7-4669-B63A-B7327ADBF5E5}"},
    {"IXmlRepresentationController", IXmlRepresentationController::iid,
     "{A81A0471-48C3-4DC4-AC30-C9E13C8393D5}"},
    {"IPlugView", IPlugView::iid, "{5BC32507-D060-49EA-A615-1B522B755B29}"},
    {"IParameterFinder", IParameterFinder::iid, "{0F618302-215D-4587-A512-073C77B9D383}"},
    {"IHostApplication", IHostApplication::iid, "{58E595CC-DB2D-4969-8B6A-AF8C36A664E5}"},
    {"IMessage", IMessage::iid, "{936F033B-C6C0-47DB-BB08-82F813C1E613}"},
    {"IUnitHandler", IUnitHandler::iid, "{4B5147F8-4654-486B-8DAB-30BA163A3C56}"},
    {"IComponentHandler2", IComponentHandler2::iid, "{F040B4B3-A360-45EC-ABCD-C045B4D5A2CC}"},
    {"IComponentHandler3", IComponentHandler3::iid, "{69F11617-D26B-400D-A4B6-B9647B6EBBAB}"},
};

} // namespace

TEST(InterfaceIds, MatchTheModuleTable)
{
    for (const Entry& entry : kPublished) {
        EXPECT_EQ(text(entry.id), digits(entry.registry)) << entry.name;
    }
}

TEST(InterfaceIds, AreDistinctIncludingTheProjectOwnOnes)
{
    const FUID all[] = {FUnknown::iid,           IDependent::iid,
                        IUpdateHandler::iid,     IUpdateManager::iid,
                        IPluginBase::iid,        IPluginFactory::iid,
                        IPluginFactory2::iid,    IPluginFactory3::iid,
                        IComponent::iid,         IAudioProcessor::iid,
                        IConnectionPoint::iid,   IEditController::iid,
                        IEditController2::iid,   IUnitInfo::iid,
                        IMidiMapping::iid,       IXmlRepresentationController::iid,
                        IPlugView::iid,          IParameterFinder::iid,
                        IHostApplication::iid,   IMessage::iid,
                        IUnitHandler::iid,       IComponentHandler2::iid,
                        IComponentHandler3::iid, IBStream::iid,
                        IComponentHandler::iid,  IAttributeList::iid,
                        IPlugFrame::iid,         IEventList::iid,
                        IParameterChanges::iid,  IParamValueQueue::iid,
                        IContextMenu::iid,       FObject::objectIid()};
    std::set<std::string> seen;
    for (const FUID& id : all) {
        EXPECT_TRUE(seen.insert(text(id)).second) << text(id);
    }
}
