// The sending side of the (tag, value) notifications: a control broadcasts to its editor.
// A listener must not change this broadcaster's list from inside valueChanged. GUI thread only.
#pragma once

#include <cstdint>
#include <vector>

class ZListener;

class ZBroadcaster
{
public:
    ZBroadcaster() = default;
    // Leaves every listener's list.
    virtual ~ZBroadcaster();
    ZBroadcaster(const ZBroadcaster&) = delete;
    ZBroadcaster& operator=(const ZBroadcaster&) = delete;

    // False for null or a listener already listed; otherwise both sides list each other.
    virtual bool addListener(ZListener* listener);
    virtual bool removeListener(ZListener* listener);
    virtual bool hasListener(ZListener* listener) const;
    virtual void setEnabled(bool enabled);
    virtual bool isEnabled() const;
    // To every enabled listener in the order they were added; nothing while disabled.
    virtual void broadcast(int32_t tag, float value);
    virtual void broadcastInt(int32_t tag, intptr_t value);

private:
    std::vector<ZListener*> listeners_;
    bool enabled_ = true;
};
