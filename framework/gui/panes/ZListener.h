// The receiving side of the (tag, value) notifications: an editor listens to its controls.
// Both sides keep lists of each other, without null entries or duplicates. GUI thread only.
#pragma once

#include <cstdint>
#include <vector>

class ZBroadcaster;

class ZListener
{
public:
    ZListener() = default;
    // Leaves every broadcaster's list.
    virtual ~ZListener();
    ZListener(const ZListener&) = delete;
    ZListener& operator=(const ZListener&) = delete;

    // False for null or a broadcaster already listed; otherwise both sides list each other.
    virtual bool addBroadcaster(ZBroadcaster* broadcaster);
    virtual bool removeBroadcaster(ZBroadcaster* broadcaster);
    virtual bool hasBroadcaster(ZBroadcaster* broadcaster) const;
    virtual void setEnabled(bool enabled);
    virtual bool isEnabled() const;
    virtual void valueChanged(int32_t tag, float value);
    // A pointer-sized value: what a control reports of its own activity.
    virtual void valueChangedInt(int32_t tag, intptr_t value);

private:
    std::vector<ZBroadcaster*> broadcasters_;
    bool enabled_ = true;
};
