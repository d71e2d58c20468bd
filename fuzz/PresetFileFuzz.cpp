// The VST3 preset reader as a loaded ".vstpreset" meets it: any bytes. A component loaded from it
// receives one run of the file's own bytes from the data area, and saving that state and loading
// it again hands back the same bytes.
#include "mixer/scenes/presets/PresetFile.h"

#include "sdk/vst/Component.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace Korvat;
using namespace Korvat::Vst;

namespace {

// A growable byte stream; positions past the end are allowed, as in a file.
class BytesStream final : public IBStream
{
public:
    explicit BytesStream(std::vector<uint8_t> bytes) : data(std::move(bytes)) {}

    tresult queryInterface(const TUID, void** obj) override
    {
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 addRef() override { return ++refs; }
    uint32 release() override { return --refs; }
    tresult read(void* buffer, int32 n, int32* done) override
    {
        if (n < 0) {
            std::abort();
        }
        const int64 left = std::max<int64>(0, static_cast<int64>(data.size()) - position);
        const int32 count = static_cast<int32>(std::min<int64>(left, n));
        if (count > 0) {
            std::memcpy(buffer, data.data() + position, static_cast<size_t>(count));
        }
        position += count;
        if (done != nullptr) {
            *done = count;
        }
        return count == n ? kResultOk : kResultFalse;
    }
    tresult write(void* buffer, int32 n, int32* done) override
    {
        if (static_cast<size_t>(position) + static_cast<size_t>(n) > data.size()) {
            data.resize(static_cast<size_t>(position) + static_cast<size_t>(n));
        }
        std::memcpy(data.data() + position, buffer, static_cast<size_t>(n));
        position += n;
        if (done != nullptr) {
            *done = n;
        }
        return kResultOk;
    }
    tresult seek(int64 pos, int32 mode, int64* result) override
    {
        const int64 base = mode == 0 ? 0 : mode == 1 ? position : static_cast<int64>(data.size());
        // Positions stay small: a file of the fuzzer's size has no business beyond 1 MiB.
        if (pos < -(int64(1) << 40) || pos > (int64(1) << 40) || base + pos < 0 || base + pos > (1 << 20)) {
            return kResultFalse;
        }
        position = base + pos;
        if (result != nullptr) {
            *result = position;
        }
        return kResultOk;
    }
    tresult tell(int64* pos) override
    {
        *pos = position;
        return kResultOk;
    }

    std::vector<uint8_t> data;
    int64 position = 0;
    uint32 refs = 1;
};

class Recorder : public Component
{
public:
    tresult setState(IBStream* stream) override
    {
        received.clear();
        char buffer[13];
        for (;;) {
            int32 count = 0;
            stream->read(buffer, sizeof buffer, &count);
            if (count <= 0) {
                break;
            }
            received.append(buffer, static_cast<size_t>(count));
        }
        // The window never reads outside itself, however it is sought.
        int64 end = -1;
        stream->seek(1000, IBStream::kIBSeekEnd, &end);
        if (end != static_cast<int64>(received.size())) {
            std::abort();
        }
        return kResultOk;
    }
    tresult getState(IBStream* stream) override
    {
        return stream->write(received.data(), static_cast<int32>(received.size()), nullptr);
    }
    std::string received;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BytesStream file(std::vector<uint8_t>(data, data + size));
    auto* component = new Recorder;
    PresetFile reader(&file);
    const bool listed = reader.readDirectory();
    const FUID classId = reader.getClassID();
    if (PresetFile::loadFromStream(&file, classId, component)) {
        if (!listed) {
            std::abort();
        }
        const PresetFile::Entry* comp = reader.findEntry(kComponentState);
        if (comp == nullptr || comp->offset < 48 || comp->size != static_cast<int64>(component->received.size()) ||
            static_cast<size_t>(comp->offset) + component->received.size() > size ||
            std::memcmp(data + comp->offset, component->received.data(), component->received.size()) != 0) {
            std::abort();
        }
        BytesStream saved({});
        if (!PresetFile::saveToStream(&saved, classId, component)) {
            std::abort();
        }
        auto* again = new Recorder;
        saved.position = 0;
        if (!PresetFile::loadFromStream(&saved, classId, again) || again->received != component->received) {
            std::abort();
        }
        again->release();
    }
    component->release();
    return 0;
}
