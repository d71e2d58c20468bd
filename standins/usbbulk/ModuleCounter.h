// Live objects and server locks of the module, for DllCanUnloadNow.
#pragma once

namespace lx62::usbbulk {

// Any thread.
void objectCreated();
void objectDestroyed();
void lockServer(bool lock);
bool canUnload();

// Counts one live object for as long as it lives.
class CountedObject
{
public:
    CountedObject() { objectCreated(); }
    CountedObject(const CountedObject&) { objectCreated(); }
    CountedObject& operator=(const CountedObject&) = default;
    ~CountedObject() { objectDestroyed(); }
};

} // namespace lx62::usbbulk
