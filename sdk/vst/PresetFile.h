// VST3 preset files (".vstpreset"): the chunk container that carries a component's state (and
// optionally its edit controller's state and a meta-information text) with the class id of the
// component, a stream over a C library file, and a read-only window onto part of a stream.
//
// Layout (little-endian): "VST3", version 1 (int32), the class id as 32 hexadecimal digits, the
// chunk-list offset (int64) at 40; the chunk data from 48; at the list offset "List", the entry
// count (int32) and per entry the chunk id (4 characters), offset and size (int64 each).
//
// Everything read from a file is distrusted: every offset and size is checked against the file
// before it is used, positions are 64-bit throughout, and saving to a path never leaves a
// half-written file in place of the old one.
#pragma once

#include "sdk/base/FUID.h"
#include "sdk/base/IBStream.h"
#include "sdk/base/Types.h"

#include <atomic>
#include <cstdio>
#include <functional>
#include <string>

namespace Korvat::Vst {
class IComponent;
class IEditController;
} // namespace Korvat::Vst

namespace Korvat::Vst {

// An IBStream over a C library file, with 64-bit positions. Reference count starts at 1.
class FileStream final : public IBStream
{
public:
    // Null when the file cannot be opened. Modes used: "rb", "wb".
    static FileStream* openFile(const char* path, const char* mode);

    tresult queryInterface(const TUID iid, void** obj) override;
    uint32 addRef() override;
    uint32 release() override;
    // kResultOk when all bytes moved, kResultFalse otherwise; a negative count or null buffer is
    // an invalid argument.
    tresult read(void* buffer, int32 numBytes, int32* numBytesRead) override;
    tresult write(void* buffer, int32 numBytes, int32* numBytesWritten) override;
    // Modes 0 start, 1 current, 2 end; kResultFalse (result untouched) when the library refuses.
    tresult seek(int64 pos, int32 mode, int64* result) override;
    tresult tell(int64* pos) override;

private:
    explicit FileStream(std::FILE* file) : file(file) {}
    ~FileStream();

    std::atomic<uint32> refCount{1};
    std::FILE* file;
};

// A read-only window of `size` bytes at `offset` of a source stream (one reference held).
// Reads never leave the window; the source's position is checked after every seek.
class ReadOnlyBStream final : public IBStream
{
public:
    // A negative offset or size gives an empty window.
    ReadOnlyBStream(IBStream* source, int64 offset, int64 size);

    tresult queryInterface(const TUID iid, void** obj) override;
    uint32 addRef() override;
    uint32 release() override;
    tresult read(void* buffer, int32 numBytes, int32* numBytesRead) override;
    // kNotImplemented.
    tresult write(void* buffer, int32 numBytes, int32* numBytesWritten) override;
    // The result is clamped to 0..size.
    tresult seek(int64 pos, int32 mode, int64* result) override;
    tresult tell(int64* pos) override;

private:
    ~ReadOnlyBStream();

    std::atomic<uint32> refCount{1};
    IBStream* source;
    int64 sourceOffset;
    int64 sectionSize;
    int64 position = 0;
};

// Chunk types; their ids are the 4-character groups of "VST3CompContProgInfoList".
enum ChunkType : int32
{
    kHeader = 0,
    kComponentState,
    kControllerState,
    kProgramData,
    kMetaInfo,
    kChunkList,
    kNumPresetChunks
};

// Asked with the class id of a file of another class whether it is accepted too.
using ClassIdAcceptor = std::function<bool(const FUID& fileClassId)>;

class PresetFile
{
public:
    static constexpr int32 kFormatVersion = 1;
    static constexpr int64 kHeaderSize = 48;
    static constexpr int64 kListOffsetPos = 40;
    static constexpr int32 kMaxEntries = 128;
    static constexpr int32 kClassIdTextSize = 32;

    struct Entry
    {
        char id[4];
        int64 offset;
        int64 size;
    };

    // Takes a reference on the stream (which may be null: every operation then fails).
    explicit PresetFile(IBStream* stream);
    virtual ~PresetFile();
    PresetFile(const PresetFile&) = delete;
    PresetFile& operator=(const PresetFile&) = delete;

    // The 4 characters of a chunk type (no terminator); null outside 0..5.
    static const char* chunkId(ChunkType type);

    const FUID& getClassID() const { return classId; }
    void setClassID(const FUID& id) { classId = id; }
    int32 getEntryCount() const { return entryCount; }
    const Entry& at(int32 index) const { return entries[index]; }

    // Seeks from the start; true only when the stream lands exactly there.
    bool seekAbsolute(int64 position);
    // Reads the header and the chunk list. Refuses a file whose header, list offset or any
    // entry does not lie inside the file (entries must end at or before the list); counts
    // above 128 are read as 128; a list entry cut off by the end of the file ends the list.
    bool readDirectory();
    // The first entry of the type; null when none.
    const Entry* findEntry(ChunkType type) const;

    bool writeFileHeader();
    // Sets the entry's size from the stream's position and appends it; false at 128 entries.
    bool closeEntry(Entry& entry);
    bool writeComponentChunk(IComponent* component);
    bool writeControllerChunk(IEditController* controller);
    // size -1: up to the terminating zero (not written).
    bool writeInfoChunk(const char* text, int32 size = -1);
    bool writeDirectory();

    bool applyComponentChunk(IComponent* component);
    bool applyComponentChunkToController(IEditController* controller);
    bool applyControllerChunk(IEditController* controller);

    static bool saveToStream(IBStream* stream, const FUID& classId, IComponent* component,
                             IEditController* controller = nullptr, const char* infoText = nullptr,
                             int32 infoSize = -1);
    static bool loadFromStream(IBStream* stream, const FUID& classId, IComponent* component,
                               IEditController* controller = nullptr,
                               const ClassIdAcceptor* acceptor = nullptr);

private:
    bool readExactly(void* buffer, int32 size, bool allowNotImplemented = false);
    bool writeExactly(const void* buffer, int32 size, bool allowNotImplemented = false);
    bool currentPosition(int64& position);
    bool beginEntry(ChunkType type, Entry& entry);
    bool applySection(const Entry& entry, const std::function<tresult(IBStream*)>& apply);

    IBStream* stream;
    FUID classId;
    Entry entries[kMaxEntries]{};
    int32 entryCount = 0;
};

// -1 when the file cannot be opened or its directory read, 0 when its class id differs, 1 when
// it is equal.
int checkPresetClassId(const char* path, const FUID& classId);
// The same for a preset read from a stream (from its start).
int checkPresetClassId(IBStream* stream, const FUID& classId);
// Clears errno, then loads the file's "Comp" chunk into the component; false on any failure
// (errno then tells why when the file could not be opened).
bool loadPresetFromFile(IComponent* component, const char* path, const FUID& classId);
// Clears errno, writes the preset to a temporary file beside `path` and renames it over `path`
// only when the whole file was written and flushed; false (the old file untouched) otherwise.
bool savePresetToFile(IComponent* component, const char* path, const FUID& classId);

} // namespace Korvat::Vst
