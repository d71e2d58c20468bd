// Arbitrary bytes from the device through the receive path: cut into messages across chunks of
// every size, then each message applied to a Parmlink object (image writes, scene and "All"
// dumps, texts of the observers' notifications). Nothing may read out of bounds or fail.
#include "protocol/ParamTable.h"
#include "server/parmlink/Parmlink.h"
#include "server/receive/MidiFramer.h"
#include "server/receive/MidiReceiveThread.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace lx62::server;
using namespace lx62::protocol;

namespace {

// Notifies nothing: it only makes the Parmlink object build every display text.
class SilentObserver final : public IMemObserver
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE notify(uint16_t, uint16_t, int32_t, LPCOLESTR text) override
    {
        if (!text) {
            std::fprintf(stderr, "midi_receive_fuzz: a notification without text\n");
            std::abort();
        }
        return S_OK;
    }
};

Parmlink& parmlink()
{
    // One object for the whole run, without a driver component: the receive path is all that runs.
    static Parmlink* object = [] {
        auto* made = new Parmlink;
        made->initializeWithComponent(nullptr);
        static SilentObserver observer;
        for (uint16_t param = 0; param < kParamCount; ++param) {
            for (uint16_t element = 0; element < elementCount(kParamTable[param]); ++element)
                made->addMemObserver(param, element, &observer);
        }
        return made;
    }();
    return *object;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static MidiReceiveThread receiver(&parmlink(), nullptr, nullptr);
    // The first byte sets the chunk size, as the driver hands the bytes over in pieces.
    if (size == 0)
        return 0;
    const size_t chunk = size_t{data[0]} + 1;
    MidiFramer framer;
    std::vector<MidiReceiveData> messages;
    for (size_t at = 1; at < size; at += chunk)
        framer.feed(data + at, std::min(chunk, size - at), messages);
    for (const MidiReceiveData& message : messages)
        receiver.dispatch(message);
    return 0;
}
