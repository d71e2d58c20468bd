#include "plugins/channelstrip/plugin/ChStripParameters.h"
#include "plugins/guitaramp/plugin/VintoraModels.h"
#include "plugins/guitaramp/plugin/VintoraPlugin.h"
#include "standins/vst3host/tests/session/DeviceMaps.h"

namespace lx62::vst3host::session {

bool carriesFamily(Family family)
{
    return family != Family::kReverb;
}

std::map<uint32_t, uint16_t> deviceParameters(Family family, int model)
{
    const ZDeviceIdMapEntry* map = family == Family::kStrip ? lx62::chstrip::kChStripDeviceIdMap
                                   : family == Family::kAmp ? vintoraModel(model).deviceIdMap
                                                            : nullptr;
    std::map<uint32_t, uint16_t> ids;
    for (; map && map->index != kDeviceIdMapEnd; ++map) {
        const auto id = static_cast<uint16_t>(map->deviceId);
        // The strip's combined switch is the device's amp type, no value of the strip's.
        if (id != kNoDeviceId && !(family == Family::kStrip && id == lx62::chstrip::kCombinedBypass)) {
            ids[static_cast<uint32_t>(map->index)] = id;
        }
    }
    return ids;
}

} // namespace lx62::vst3host::session

// Every program supplies the framework's factory accessor; the plug-ins run in their hosts, so this
// one only completes the link of the amp's maps.
ZKvpFactory* createKvpPluginFactory()
{
    return new ZKvpPluginFactory(vintoraModel(kVintoraLead));
}
