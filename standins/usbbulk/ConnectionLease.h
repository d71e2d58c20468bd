// Keeps the connection to the emulator running while any object of the process uses it.
#pragma once

#include "standins/usbbulk/DeviceConnection.h"

#include <memory>

namespace lx62::usbbulk {

// Shared (by shared_ptr) between the process's roots and the devices and ports opened from them;
// the last one to go stops the connection.
class ConnectionLease
{
public:
    explicit ConnectionLease(std::shared_ptr<DeviceConnection> connection)
        : connection_(std::move(connection))
    {
    }
    ~ConnectionLease() { connection_->stop(); }
    ConnectionLease(const ConnectionLease&) = delete;
    ConnectionLease& operator=(const ConnectionLease&) = delete;

    DeviceConnection& connection() const { return *connection_; }

private:
    std::shared_ptr<DeviceConnection> connection_;
};

} // namespace lx62::usbbulk
