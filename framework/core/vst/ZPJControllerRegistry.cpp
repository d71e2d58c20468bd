#include "framework/core/vst/ZPJControllerRegistry.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace Korvat::Vst {

namespace {

struct LiveControllers
{
    std::mutex lock;
    std::vector<const IZelvanePluginController*> controllers;
};

LiveControllers& liveControllers()
{
    static LiveControllers registry;
    return registry;
}

} // namespace

void ZPJControllerRegistry::add(IZelvanePluginController* controller)
{
    if (controller == nullptr) {
        return;
    }
    LiveControllers& registry = liveControllers();
    std::lock_guard<std::mutex> guard(registry.lock);
    registry.controllers.push_back(controller);
}

void ZPJControllerRegistry::remove(IZelvanePluginController* controller)
{
    LiveControllers& registry = liveControllers();
    std::lock_guard<std::mutex> guard(registry.lock);
    auto found = std::find(registry.controllers.begin(), registry.controllers.end(), controller);
    if (found != registry.controllers.end()) {
        registry.controllers.erase(found);
    }
}

bool ZPJControllerRegistry::isLive(const IZelvanePluginController* controller)
{
    if (controller == nullptr) {
        return false;
    }
    LiveControllers& registry = liveControllers();
    std::lock_guard<std::mutex> guard(registry.lock);
    return std::find(registry.controllers.begin(), registry.controllers.end(), controller) !=
           registry.controllers.end();
}

} // namespace Korvat::Vst
