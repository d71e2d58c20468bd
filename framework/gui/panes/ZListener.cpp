#include "framework/gui/panes/ZListener.h"

#include "framework/gui/panes/ZBroadcaster.h"

#include <algorithm>

ZListener::~ZListener()
{
    while (!broadcasters_.empty()) {
        if (!removeBroadcaster(broadcasters_.back())) {
            broadcasters_.pop_back();
        }
    }
}

bool ZListener::addBroadcaster(ZBroadcaster* broadcaster)
{
    if (!broadcaster || hasBroadcaster(broadcaster)) {
        return false;
    }
    broadcasters_.push_back(broadcaster);
    broadcaster->addListener(this);
    return true;
}

bool ZListener::removeBroadcaster(ZBroadcaster* broadcaster)
{
    const auto it = std::find(broadcasters_.begin(), broadcasters_.end(), broadcaster);
    if (!broadcaster || it == broadcasters_.end()) {
        return false;
    }
    broadcasters_.erase(it);
    broadcaster->removeListener(this);
    return true;
}

bool ZListener::hasBroadcaster(ZBroadcaster* broadcaster) const
{
    return broadcaster &&
           std::find(broadcasters_.begin(), broadcasters_.end(), broadcaster) != broadcasters_.end();
}

void ZListener::setEnabled(bool enabled)
{
    enabled_ = enabled;
}

bool ZListener::isEnabled() const
{
    return enabled_;
}

void ZListener::valueChanged(int32_t, float) {}

void ZListener::valueChangedInt(int32_t, intptr_t) {}
