// A Parmlink object over the in-memory USB component (one LX62 with one port), and reading back
// what the device was sent.
#pragma once

#include "interfaces/ILXParmlink.h"
#include "interfaces/IModelService.h"
#include "platform/com/ModuleThread.h"
#include "server/link/SysExDecoder.h"
#include "server/link/SysExEncoder.h"
#include "server/link/tests/FakeUsbBulk.h"
#include "server/parmlink/Parmlink.h"
#include "testsupport/RecordingObservers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace lx62::server::test {

using namespace lx62::testsupport;

using Bytes = std::vector<uint8_t>;

// The messages of a byte stream, each 0xF0 ... 0xF7.
inline std::vector<Bytes> splitMessages(const Bytes& stream)
{
    std::vector<Bytes> messages;
    Bytes current;
    for (uint8_t byte : stream) {
        current.push_back(byte);
        if (byte == 0xF7) {
            messages.push_back(std::move(current));
            current.clear();
        }
    }
    return messages;
}

inline Bytes messageOf(ModelCommand type, const void* payload = nullptr, uint32_t length = 0)
{
    Bytes bytes;
    SysExEncoder::build(type, payload, length, bytes);
    return bytes;
}

// The parameter changes among the messages, as the device reads them.
inline std::vector<sysex::ParamReport> paramChanges(const std::vector<Bytes>& messages)
{
    std::vector<sysex::ParamReport> changes;
    for (const Bytes& message : messages) {
        const auto decoded = sysex::decodeMessage(message.data(), message.size());
        if (const auto* change = std::get_if<sysex::ParamReport>(&decoded))
            changes.push_back(*change);
    }
    return changes;
}

// A teardown handed to a module thread goes on after the object let go of its observers; true once
// every such thread has ended (within ten seconds), so the next test finds no object left.
inline bool teardownThreadsEnded()
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!lx62::com::moduleThreadsFinished() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return lx62::com::moduleThreadsFinished();
}

// The component with one attached LX62 whose port records what it is sent.
class FakeComponent
{
public:
    FakeComponent()
    {
        device->ports.push_back(port);
        root->add(kLx62UsbVendorId, kLx62UsbProductId1, device);
    }
    FakeComponent(const FakeComponent&) = delete;
    FakeComponent& operator=(const FakeComponent&) = delete;

    const ComPtr<FakeRoot> root = make<FakeRoot>();
    const ComPtr<FakeDevice> device = make<FakeDevice>();
    const ComPtr<FakePort> port = make<FakePort>();
};

// A Parmlink object initialised over the fake component, with its two interfaces.
class ParmlinkFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const ComPtr<Parmlink> object = make<Parmlink>();
        ASSERT_TRUE(object);
        ASSERT_EQ(S_OK, object->initializeWithComponent(component.root.get()));
        link = object;
        ASSERT_EQ(S_OK, link.as(service));
    }
    void TearDown() override
    {
        service.reset();
        link.reset();
    }

    // Everything queued before this call has reached the port when it returns (a MeterStop
    // written at once after the queue). The messages, MeterStop left out.
    std::vector<Bytes> sentMessages()
    {
        EXPECT_EQ(S_OK, service->stopMeters());
        std::vector<Bytes> messages = splitMessages(component.port->stream());
        const Bytes stop = messageOf(ModelCommand::MeterStop);
        std::erase(messages, stop);
        return messages;
    }

    int32_t value(uint16_t param, uint16_t element = 0, uint16_t index = 0)
    {
        int32_t result = 0;
        EXPECT_EQ(S_OK, link->getValue(param, element, &result, index));
        return result;
    }

    FakeComponent component;
    ComPtr<ILXParmlink> link;
    ComPtr<IModelService> service;
};

} // namespace lx62::server::test
