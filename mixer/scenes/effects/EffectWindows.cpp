#include "mixer/scenes/effects/IEffectWindow.h"

namespace EffectWindows {

namespace {

EffectWindowFactory& factory()
{
    static EffectWindowFactory installed;
    return installed;
}

} // namespace

void setDefaultFactory(EffectWindowFactory installed)
{
    factory() = std::move(installed);
}

const EffectWindowFactory& defaultFactory()
{
    return factory();
}

} // namespace EffectWindows
