// Marks the stretch in which the server calls a client's observer on the calling thread.
#pragma once

namespace lx62::server {

// A client may drop its last reference to the component from inside a callback, on the server's
// own receive thread or on the driver's notification thread; the component then must not be torn
// down on that thread (it would join itself). Any thread; nestable per thread.
class CallbackScope
{
public:
    CallbackScope();
    ~CallbackScope();
    CallbackScope(const CallbackScope&) = delete;
    CallbackScope& operator=(const CallbackScope&) = delete;

    // True while the calling thread is inside a callback.
    static bool active();
};

} // namespace lx62::server
