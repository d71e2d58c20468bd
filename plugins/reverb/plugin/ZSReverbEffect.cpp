#include "plugins/reverb/plugin/ZSReverbEffect.h"

#include "framework/core/parameters/ZParameterStorageBase.h"

#include <vector>

void ZSReverbEffect::onParameterRunComplete()
{
    const ZParameterStorageBase* storage = getParameterStorage();
    if (storage == nullptr) {
        return;
    }
    const std::vector<float>& values = currentValueCache();
    const int32_t count = storage->getParameterCount();
    for (int32_t i = 0; i < count && static_cast<size_t>(i) < values.size(); ++i) {
        setParameterNormalized(i, values[static_cast<size_t>(i)]);
    }
}
