#include "framework/core/effect/ZOldPluginCore.h"

#include "framework/core/effect/ZOldEffect.h"

ZOldPluginCore::ZOldPluginCore(ZEffect* effect)
    : ZPluginCore(effect), oldEffect_(dynamic_cast<ZOldEffect*>(effect))
{
}
