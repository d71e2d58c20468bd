#include "framework/gui/panes/ZBroadcaster.h"

#include "framework/gui/panes/ZListener.h"

#include <algorithm>

ZBroadcaster::~ZBroadcaster()
{
    while (!listeners_.empty()) {
        if (!removeListener(listeners_.back())) {
            listeners_.pop_back();
        }
    }
}

bool ZBroadcaster::addListener(ZListener* listener)
{
    if (!listener || hasListener(listener)) {
        return false;
    }
    listeners_.push_back(listener);
    listener->addBroadcaster(this);
    return true;
}

bool ZBroadcaster::removeListener(ZListener* listener)
{
    const auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    if (!listener || it == listeners_.end()) {
        return false;
    }
    listeners_.erase(it);
    listener->removeBroadcaster(this);
    return true;
}

bool ZBroadcaster::hasListener(ZListener* listener) const
{
    return listener && std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end();
}

void ZBroadcaster::setEnabled(bool enabled)
{
    enabled_ = enabled;
}

bool ZBroadcaster::isEnabled() const
{
    return enabled_;
}

void ZBroadcaster::broadcast(int32_t tag, float value)
{
    if (!enabled_) {
        return;
    }
    // By index: a listener that breaks the rule and edits the list cannot make this read freed memory.
    for (size_t i = 0; i < listeners_.size(); ++i) {
        ZListener* listener = listeners_[i];
        if (listener->isEnabled()) {
            listener->valueChanged(tag, value);
        }
    }
}

void ZBroadcaster::broadcastInt(int32_t tag, intptr_t value)
{
    if (!enabled_) {
        return;
    }
    for (size_t i = 0; i < listeners_.size(); ++i) {
        ZListener* listener = listeners_[i];
        if (listener->isEnabled()) {
            listener->valueChangedInt(tag, value);
        }
    }
}
