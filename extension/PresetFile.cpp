#include "extension/PresetFile.h"

#include "sdk/base/IPtr.h"

#include <array>
#include <atomic>
#include <cstring>
#include <vector>

namespace lx62::extension {

using namespace Korvat;

namespace {

constexpr char kComponentChunk[4] = {'C', 'o', 'm', 'p'};
constexpr char kControllerChunk[4] = {'C', 'o', 'n', 't'};
constexpr int32 kFormatVersion = 1;
// A chunk list entry: id, 64-bit offset, 64-bit size.
constexpr int32 kEntrySize = 20;

bool writeAll(IBStream* stream, const void* data, int32 size)
{
    int32 written = 0;
    return stream->write(const_cast<void*>(data), size, &written) == kResultOk && written == size;
}

bool readAll(IBStream* stream, void* data, int32 size)
{
    int32 read = 0;
    return stream->read(data, size, &read) == kResultOk && read == size;
}

void putLe(uint8* out, uint64 value, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        out[i] = static_cast<uint8>(value >> (8 * i));
    }
}

uint64 getLe(const uint8* in, int bytes)
{
    uint64 value = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        value = (value << 8) | in[i];
    }
    return value;
}

bool position(IBStream* stream, int64& at)
{
    return stream->tell(&at) == kResultOk && at >= 0;
}

// A part of another stream, read only: a plug-in reading its state cannot see past its chunk.
class ChunkReader final : public IBStream
{
public:
    ChunkReader(IBStream* stream, int64 start, int64 size) : stream(stream), start(start), size(size) {}

    tresult queryInterface(const TUID iid, void** obj) override
    {
        if (!obj) {
            return kInvalidArgument;
        }
        if (iidEqual(iid, FUnknown::iid) || iidEqual(iid, IBStream::iid)) {
            *obj = static_cast<IBStream*>(this);
            addRef();
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 addRef() override { return ++refCount; }
    uint32 release() override
    {
        const uint32 left = --refCount;
        if (left == 0) {
            delete this;
        }
        return left;
    }

    tresult read(void* buffer, int32 numBytes, int32* numBytesRead) override
    {
        if (numBytesRead) {
            *numBytesRead = 0;
        }
        if (numBytes < 0 || (!buffer && numBytes > 0)) {
            return kInvalidArgument;
        }
        const int64 left = size - cursor;
        const int32 count = static_cast<int32>(left < numBytes ? (left > 0 ? left : 0) : numBytes);
        if (count == 0) {
            return numBytes == 0 ? kResultOk : kResultFalse;
        }
        if (stream->seek(start + cursor, IBStream::kIBSeekSet, nullptr) != kResultOk) {
            return kResultFalse;
        }
        int32 moved = 0;
        const tresult result = stream->read(buffer, count, &moved);
        cursor += moved;
        if (numBytesRead) {
            *numBytesRead = moved;
        }
        return moved > 0 ? kResultOk : result;
    }
    tresult write(void*, int32, int32* numBytesWritten) override
    {
        if (numBytesWritten) {
            *numBytesWritten = 0;
        }
        return kNotImplemented;
    }
    tresult seek(int64 pos, int32 mode, int64* result) override
    {
        int64 target = pos;
        if (mode == IBStream::kIBSeekCur) {
            target += cursor;
        } else if (mode == IBStream::kIBSeekEnd) {
            target += size;
        } else if (mode != IBStream::kIBSeekSet) {
            return kInvalidArgument;
        }
        if (target < 0 || target > size) {
            return kInvalidArgument;
        }
        cursor = target;
        if (result) {
            *result = cursor;
        }
        return kResultOk;
    }
    tresult tell(int64* pos) override
    {
        if (!pos) {
            return kInvalidArgument;
        }
        *pos = cursor;
        return kResultOk;
    }

private:
    ~ChunkReader() = default;

    std::atomic<uint32> refCount{1};
    IBStream* stream;
    int64 start;
    int64 size;
    int64 cursor = 0;
};

struct ChunkEntry
{
    char id[4];
    int64 offset;
    int64 size;
};

} // namespace

bool PresetFile::savePreset(IBStream* stream, const FUID& classId, Vst::IComponent* component,
                            Vst::IEditController* controller)
{
    if (!stream || !component) {
        return false;
    }
    int64 fileStart = 0;
    if (!position(stream, fileStart)) {
        return false;
    }
    // The header, its list offset filled in at the end.
    std::array<uint8, kHeaderSize> header{};
    std::memcpy(header.data(), "VST3", 4);
    putLe(header.data() + 4, kFormatVersion, 4);
    char8 text[FUID::kTextSize] = {};
    classId.toString(text);
    std::memcpy(header.data() + 8, text, 32);
    if (!writeAll(stream, header.data(), kHeaderSize)) {
        return false;
    }
    std::vector<ChunkEntry> entries;
    auto writeChunk = [&](const char(&id)[4], auto&& writeState) {
        int64 begin = 0;
        int64 end = 0;
        if (!position(stream, begin) || writeState() != kResultOk || !position(stream, end) || end < begin) {
            return false;
        }
        ChunkEntry entry{};
        std::memcpy(entry.id, id, 4);
        entry.offset = begin - fileStart;
        entry.size = end - begin;
        entries.push_back(entry);
        return true;
    };
    if (!writeChunk(kComponentChunk, [&] { return component->getState(stream); })) {
        return false;
    }
    if (controller && !writeChunk(kControllerChunk, [&] { return controller->getState(stream); })) {
        return false;
    }
    int64 listStart = 0;
    if (!position(stream, listStart)) {
        return false;
    }
    std::vector<uint8> list(8 + entries.size() * kEntrySize);
    std::memcpy(list.data(), "List", 4);
    putLe(list.data() + 4, entries.size(), 4);
    for (size_t i = 0; i < entries.size(); ++i) {
        uint8* out = list.data() + 8 + i * kEntrySize;
        std::memcpy(out, entries[i].id, 4);
        putLe(out + 4, static_cast<uint64>(entries[i].offset), 8);
        putLe(out + 12, static_cast<uint64>(entries[i].size), 8);
    }
    if (!writeAll(stream, list.data(), static_cast<int32>(list.size()))) {
        return false;
    }
    int64 fileEnd = 0;
    if (!position(stream, fileEnd)) {
        return false;
    }
    uint8 offset[8];
    putLe(offset, static_cast<uint64>(listStart - fileStart), 8);
    return stream->seek(fileStart + 40, IBStream::kIBSeekSet, nullptr) == kResultOk &&
           writeAll(stream, offset, 8) && stream->seek(fileEnd, IBStream::kIBSeekSet, nullptr) == kResultOk;
}

bool PresetFile::loadPreset(IBStream* stream, const FUID& classId, Vst::IComponent* component,
                            Vst::IEditController* controller)
{
    if (!stream || !component) {
        return false;
    }
    int64 fileStart = 0;
    int64 fileEnd = 0;
    if (!position(stream, fileStart) || stream->seek(0, IBStream::kIBSeekEnd, &fileEnd) != kResultOk ||
        stream->seek(fileStart, IBStream::kIBSeekSet, nullptr) != kResultOk ||
        fileEnd - fileStart < kHeaderSize) {
        return false;
    }
    const int64 fileSize = fileEnd - fileStart;
    std::array<uint8, kHeaderSize> header{};
    if (!readAll(stream, header.data(), kHeaderSize) || std::memcmp(header.data(), "VST3", 4) != 0) {
        return false;
    }
    char8 expected[FUID::kTextSize] = {};
    classId.toString(expected);
    if (std::memcmp(header.data() + 8, expected, 32) != 0) {
        return false;
    }
    const uint64 listOffset = getLe(header.data() + 40, 8);
    if (listOffset < static_cast<uint64>(kHeaderSize) || listOffset > static_cast<uint64>(fileSize - 8)) {
        return false;
    }
    uint8 listHeader[8];
    if (stream->seek(fileStart + static_cast<int64>(listOffset), IBStream::kIBSeekSet, nullptr) !=
            kResultOk ||
        !readAll(stream, listHeader, 8) || std::memcmp(listHeader, "List", 4) != 0) {
        return false;
    }
    const uint64 count = getLe(listHeader + 4, 4);
    if (count > static_cast<uint64>(kMaxChunks) ||
        listOffset + 8 + count * kEntrySize > static_cast<uint64>(fileSize)) {
        return false;
    }
    const ChunkEntry* componentEntry = nullptr;
    const ChunkEntry* controllerEntry = nullptr;
    std::vector<ChunkEntry> entries(count);
    for (ChunkEntry& entry : entries) {
        uint8 raw[kEntrySize];
        if (!readAll(stream, raw, kEntrySize)) {
            return false;
        }
        std::memcpy(entry.id, raw, 4);
        const uint64 offset = getLe(raw + 4, 8);
        const uint64 size = getLe(raw + 12, 8);
        if (offset > static_cast<uint64>(fileSize) || size > static_cast<uint64>(fileSize) - offset) {
            return false;
        }
        entry.offset = static_cast<int64>(offset);
        entry.size = static_cast<int64>(size);
        if (!componentEntry && std::memcmp(entry.id, kComponentChunk, 4) == 0) {
            componentEntry = &entry;
        } else if (!controllerEntry && std::memcmp(entry.id, kControllerChunk, 4) == 0) {
            controllerEntry = &entry;
        }
    }
    if (!componentEntry) {
        return false;
    }
    auto reader = [&](const ChunkEntry& entry) {
        return owned<IBStream>(new ChunkReader(stream, fileStart + entry.offset, entry.size));
    };
    if (component->setState(reader(*componentEntry).get()) != kResultOk) {
        return false;
    }
    if (controller) {
        if (controller->setComponentState(reader(*componentEntry).get()) != kResultOk) {
            return false;
        }
        if (controllerEntry && controller->setState(reader(*controllerEntry).get()) != kResultOk) {
            return false;
        }
    }
    return true;
}

} // namespace lx62::extension
