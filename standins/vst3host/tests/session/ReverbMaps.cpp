#include "plugins/reverb/plugin/ReverbPlugin.h"
#include "plugins/reverb/plugin/ZKvpPluginFactory.h"
#include "standins/vst3host/tests/session/DeviceMaps.h"

namespace lx62::vst3host::session {

bool carriesFamily(Family family)
{
    return family == Family::kReverb;
}

std::map<uint32_t, uint16_t> deviceParameters(Family family, int)
{
    std::map<uint32_t, uint16_t> ids;
    for (const ZDeviceIdMapEntry* map = family == Family::kReverb ? reverb::kDeviceIdMap : nullptr;
         map && map->index != kDeviceIdMapEnd; ++map) {
        if (static_cast<uint16_t>(map->deviceId) != kNoDeviceId) {
            ids[static_cast<uint32_t>(map->index)] = static_cast<uint16_t>(map->deviceId);
        }
    }
    return ids;
}

} // namespace lx62::vst3host::session

// Every program supplies the framework's factory accessor; the plug-ins run in their hosts, so this
// one only completes the link of the reverb's map.
ZKvpFactory* createKvpPluginFactory()
{
    return new ZKvpPluginFactory(reverb::kRoomBuild);
}
