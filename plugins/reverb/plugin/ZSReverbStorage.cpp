#include "plugins/reverb/plugin/ZSReverbStorage.h"

#include <cstring>

ZSReverbStorage::ZSReverbStorage(const reverb::ReverbBuild& build)
    : ZK2XParameterStorage(reverb::kDeviceLinkRules), build_(build)
{
    setDeviceIdMap(reverb::kDeviceIdMap);
    refreshAllFromDevice();
}

void ZSReverbStorage::setFallbackProvider(ILXParmlink* provider)
{
    if (provider != nullptr) {
        provider->setValue(reverb::kFxRevType, 0, build_.type, 0, 0, true);
    }
    ZK2XParameterStorage::setFallbackProvider(provider);
}

void ZSReverbStorage::copyDeviceValues(ILXParmlink* fromProvider, uint16_t fromChannel,
                                       ILXParmlink* toProvider, uint16_t toChannel, uint8_t flag)
{
    if (fromProvider == nullptr || toProvider == nullptr || fromProvider == toProvider) {
        return;
    }
    const bool initial = flag != 0 && fromProvider->isConnected() == S_OK;
    const auto copy = [&](uint16_t id) {
        int32_t value = 0;
        const HRESULT read = initial ? fromProvider->getInitialValue(id, fromChannel, &value, 0)
                                     : fromProvider->getValue(id, fromChannel, &value, 0);
        // A failed read leaves nothing worth writing.
        if (read == S_OK) {
            toProvider->setValue(id, toChannel, value, 0, 0, true);
        }
    };
    copy(reverb::kFxRevType);
    for (uint16_t id = reverb::kFxRevBypass; id <= reverb::kFxRevLast; ++id) {
        if (id != reverb::kFxRevType) {
            copy(id);
        }
    }
}

void ZSReverbStorage::valueToText(int32_t index, float plain, char* buffer, int32_t length)
{
    ZK2XParameterStorage::valueToText(index, plain, buffer, length);
    if (getProvider() == nullptr || buffer == nullptr || length <= 0) {
        return;
    }
    // The unit goes on only when it fits whole.
    const char* suffix = reverb::deviceTextSuffix(index);
    const size_t used = strnlen(buffer, static_cast<size_t>(length));
    const size_t extra = std::strlen(suffix);
    if (used + extra < static_cast<size_t>(length)) {
        std::memcpy(buffer + used, suffix, extra + 1);
    }
}
