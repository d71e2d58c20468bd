#include "sdk/vst/vstgui/EditorTimer.h"

#include <atomic>

namespace VSTGUI {

namespace {

std::atomic<EditorTimer::Factory> installedFactory{nullptr};

} // namespace

std::unique_ptr<EditorTimer> EditorTimer::create(CBaseObject* listener, Korvat::int32 periodMs)
{
    Factory factory = installedFactory.load(std::memory_order_acquire);
    return factory ? factory(listener, periodMs) : nullptr;
}

void EditorTimer::setFactory(Factory factory)
{
    installedFactory.store(factory, std::memory_order_release);
}

} // namespace VSTGUI
