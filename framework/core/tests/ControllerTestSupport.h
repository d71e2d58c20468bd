// What the controller tests share: messages carrying an address, a recording editor, a clock
// the test moves, and the component handler's log filtered by call.
#pragma once

#include "framework/core/vst/PointerMessage.h"
#include "framework/core/vst/ZEffectEditor.h"
#include "framework/core/vst/ZPJVst3ControllerWrapper.h"
#include "standins/vst3host/ComponentHandler.h"
#include "standins/vst3host/HostMessage.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace controllertest {

// A message with a "Ptr4" attribute of `size` bytes holding `address` (size 0: no attribute).
inline Korvat::IPtr<lx62::vst3host::HostMessage> pointerMessage(const char* id, const void* address,
                                                                Korvat::uint32 size = 8)
{
    Korvat::IPtr<lx62::vst3host::HostMessage> message = Korvat::owned(new lx62::vst3host::HostMessage);
    message->setMessageID(id);
    if (size > 0) {
        uint8_t bytes[16] = {};
        std::memcpy(bytes, &address, sizeof(address));
        message->getAttributes()->setBinary(Korvat::Vst::kPointerAttribute, bytes, size);
    }
    return message;
}

// The calls of the handler's log that start with `prefix` ("beginEdit", "performEdit 3", ...).
inline std::vector<std::string> callsOf(const lx62::vst3host::ComponentHandler& handler,
                                        const std::string& prefix)
{
    std::vector<std::string> found;
    for (const std::string& call : handler.log()) {
        if (call.rfind(prefix, 0) == 0) {
            found.push_back(call);
        }
    }
    return found;
}

struct Clock
{
    uint32_t now = 1000;
};

// Keeps every device-change record it is given (property 20000).
class RecordingEditor : public ZEffectEditor
{
public:
    struct Seen
    {
        uint16_t deviceId;
        uint16_t channel;
        int32_t value;
        std::u16string text;
    };

    int32_t setProperty(int32_t type, void* value) override
    {
        if (type == Korvat::Vst::ZPJVst3ControllerWrapper::kDeviceChangeProperty && value != nullptr) {
            const auto* record = static_cast<const Korvat::Vst::ZDeviceChangeRecord*>(value);
            seen.push_back({record->deviceId, record->channel, record->value,
                            record->text != nullptr ? std::u16string(record->text) : std::u16string()});
        }
        return 0;
    }
    bool getInterface(int32_t, void**) override { return false; }
    bool open(const ZEditorRect&) override { return true; }
    void close() override {}
    bool isOpen() override { return false; }
    void getRect(ZEditorRect*) override {}

    std::vector<Seen> seen;
};

} // namespace controllertest
