#include "sdk/vst/PresetFile.h"

#include "platform/file/ReplacingFile.h"
#include "sdk/base/IPtr.h"
#include "sdk/base/MemoryStream.h"
#include "sdk/vst/IComponent.h"
#include "sdk/vst/IEditController.h"

#include <cerrno>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Korvat::Vst {

namespace {

constexpr char kChunkIds[] = "VST3CompContProgInfoList";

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

bool succeeded(tresult result, bool allowNotImplemented)
{
    return result == kResultOk || (allowNotImplemented && result == kNotImplemented);
}

// The stream's size, leaving its position at the start; false when it cannot be told.
bool streamSize(IBStream* stream, int64& size)
{
    int64 end = -1;
    if (stream->seek(0, IBStream::kIBSeekEnd, &end) != kResultOk || end < 0) {
        return false;
    }
    int64 start = -1;
    if (stream->seek(0, IBStream::kIBSeekSet, &start) != kResultOk || start != 0) {
        return false;
    }
    size = end;
    return true;
}

// Opens a regular file for reading without blocking on a FIFO or device.
std::FILE* openForReading(const char* path)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        return nullptr;
    }
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return nullptr;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, "rb");
    if (file == nullptr) {
        const int error = errno;
        ::close(fd);
        errno = error;
    }
    return file;
}

} // namespace

// --- FileStream ---

FileStream* FileStream::openFile(const char* path, const char* mode)
{
    if (path == nullptr || mode == nullptr) {
        return nullptr;
    }
    std::FILE* file = nullptr;
    if (std::strcmp(mode, "rb") == 0) {
        file = openForReading(path);
    } else {
        file = std::fopen(path, mode);
    }
    return file != nullptr ? new FileStream(file) : nullptr;
}

FileStream::~FileStream()
{
    if (file != nullptr) {
        std::fclose(file);
    }
}

tresult FileStream::queryInterface(const TUID iid, void** obj)
{
    if (obj == nullptr) {
        return kInvalidArgument;
    }
    if (iidEqual(iid, FUnknown::iid) || iidEqual(iid, IBStream::iid)) {
        addRef();
        *obj = static_cast<IBStream*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

uint32 FileStream::addRef()
{
    return refCount.fetch_add(1) + 1;
}

uint32 FileStream::release()
{
    const uint32 count = refCount.fetch_sub(1) - 1;
    if (count == 0) {
        delete this;
    }
    return count;
}

tresult FileStream::read(void* buffer, int32 numBytes, int32* numBytesRead)
{
    if (numBytesRead != nullptr) {
        *numBytesRead = 0;
    }
    if (numBytes < 0 || (buffer == nullptr && numBytes > 0)) {
        return kInvalidArgument;
    }
    const size_t count = numBytes > 0 ? std::fread(buffer, 1, static_cast<size_t>(numBytes), file) : 0;
    if (numBytesRead != nullptr) {
        *numBytesRead = static_cast<int32>(count);
    }
    return count == static_cast<size_t>(numBytes) ? kResultOk : kResultFalse;
}

tresult FileStream::write(void* buffer, int32 numBytes, int32* numBytesWritten)
{
    if (numBytesWritten != nullptr) {
        *numBytesWritten = 0;
    }
    if (numBytes < 0 || (buffer == nullptr && numBytes > 0)) {
        return kInvalidArgument;
    }
    const size_t count = numBytes > 0 ? std::fwrite(buffer, 1, static_cast<size_t>(numBytes), file) : 0;
    if (numBytesWritten != nullptr) {
        *numBytesWritten = static_cast<int32>(count);
    }
    return count == static_cast<size_t>(numBytes) ? kResultOk : kResultFalse;
}

tresult FileStream::seek(int64 pos, int32 mode, int64* result)
{
    int whence = SEEK_SET;
    switch (mode) {
    case kIBSeekSet:
        whence = SEEK_SET;
        break;
    case kIBSeekCur:
        whence = SEEK_CUR;
        break;
    case kIBSeekEnd:
        whence = SEEK_END;
        break;
    default:
        return kInvalidArgument;
    }
    static_assert(sizeof(off_t) == sizeof(int64), "positions are 64-bit");
    if (::fseeko(file, static_cast<off_t>(pos), whence) != 0) {
        return kResultFalse;
    }
    const off_t now = ::ftello(file);
    if (now < 0) {
        return kResultFalse;
    }
    if (result != nullptr) {
        *result = static_cast<int64>(now);
    }
    return kResultOk;
}

tresult FileStream::tell(int64* pos)
{
    if (pos == nullptr) {
        return kInvalidArgument;
    }
    const off_t now = ::ftello(file);
    if (now < 0) {
        return kResultFalse;
    }
    *pos = static_cast<int64>(now);
    return kResultOk;
}

// --- ReadOnlyBStream ---

ReadOnlyBStream::ReadOnlyBStream(IBStream* source, int64 offset, int64 size)
    : source(source), sourceOffset(offset), sectionSize(size)
{
    // A window that does not fit the 64-bit range of positions is empty.
    if (offset < 0 || size < 0 || offset > std::numeric_limits<int64>::max() - size) {
        sourceOffset = 0;
        sectionSize = 0;
    }
    if (this->source != nullptr) {
        this->source->addRef();
    }
}

ReadOnlyBStream::~ReadOnlyBStream()
{
    if (source != nullptr) {
        source->release();
    }
}

tresult ReadOnlyBStream::queryInterface(const TUID iid, void** obj)
{
    if (source == nullptr) {
        if (obj != nullptr) {
            *obj = nullptr;
        }
        return kResultFalse;
    }
    return source->queryInterface(iid, obj);
}

uint32 ReadOnlyBStream::addRef()
{
    return refCount.fetch_add(1) + 1;
}

uint32 ReadOnlyBStream::release()
{
    const uint32 count = refCount.fetch_sub(1) - 1;
    if (count == 0) {
        delete this;
    }
    return count;
}

tresult ReadOnlyBStream::read(void* buffer, int32 numBytes, int32* numBytesRead)
{
    if (numBytesRead != nullptr) {
        *numBytesRead = 0;
    }
    if (source == nullptr) {
        return kInternalError;
    }
    if (numBytes < 0 || (buffer == nullptr && numBytes > 0)) {
        return kInvalidArgument;
    }
    const int64 left = sectionSize - position;
    const int32 count = left < numBytes ? static_cast<int32>(left > 0 ? left : 0) : numBytes;
    if (count == 0) {
        return kResultOk;
    }
    const int64 wanted = sourceOffset + position;
    int64 landed = -1;
    const tresult seeked = source->seek(wanted, kIBSeekSet, &landed);
    if (seeked != kResultOk) {
        return seeked;
    }
    // A source that lands elsewhere would hand out other bytes of the file.
    if (landed != wanted) {
        return kResultFalse;
    }
    int32 done = 0;
    const tresult result = source->read(buffer, count, &done);
    if (done < 0 || done > count) {
        return kInternalError;
    }
    position += done;
    if (numBytesRead != nullptr) {
        *numBytesRead = done;
    }
    return result;
}

tresult ReadOnlyBStream::write(void*, int32, int32* numBytesWritten)
{
    if (numBytesWritten != nullptr) {
        *numBytesWritten = 0;
    }
    return kNotImplemented;
}

tresult ReadOnlyBStream::seek(int64 pos, int32 mode, int64* result)
{
    // Saturating sums: a hostile distance can not wrap around.
    const auto add = [](int64 a, int64 b) {
        if (b > 0 && a > std::numeric_limits<int64>::max() - b) {
            return std::numeric_limits<int64>::max();
        }
        if (b < 0 && a < std::numeric_limits<int64>::min() - b) {
            return std::numeric_limits<int64>::min();
        }
        return a + b;
    };
    int64 target = 0;
    switch (mode) {
    case kIBSeekSet:
        target = pos;
        break;
    case kIBSeekCur:
        target = add(position, pos);
        break;
    case kIBSeekEnd:
        target = add(sectionSize, pos);
        break;
    default:
        return kInvalidArgument;
    }
    position = target < 0 ? 0 : (target > sectionSize ? sectionSize : target);
    if (result != nullptr) {
        *result = position;
    }
    return kResultOk;
}

tresult ReadOnlyBStream::tell(int64* pos)
{
    if (pos == nullptr) {
        return kInvalidArgument;
    }
    *pos = position;
    return kResultOk;
}

// --- PresetFile ---

PresetFile::PresetFile(IBStream* stream) : stream(stream)
{
    if (this->stream != nullptr) {
        this->stream->addRef();
    }
}

PresetFile::~PresetFile()
{
    if (stream != nullptr) {
        stream->release();
    }
}

const char* PresetFile::chunkId(ChunkType type)
{
    if (type < kHeader || type >= kNumPresetChunks) {
        return nullptr;
    }
    return kChunkIds + 4 * type;
}

bool PresetFile::readExactly(void* buffer, int32 size, bool allowNotImplemented)
{
    int32 done = 0;
    const tresult result = stream->read(buffer, size, &done);
    if (result == kNotImplemented) {
        return allowNotImplemented;
    }
    return result == kResultOk && done == size;
}

bool PresetFile::writeExactly(const void* buffer, int32 size, bool allowNotImplemented)
{
    int32 done = 0;
    const tresult result = stream->write(const_cast<void*>(buffer), size, &done);
    if (result == kNotImplemented) {
        return allowNotImplemented;
    }
    return result == kResultOk && done == size;
}

bool PresetFile::currentPosition(int64& position)
{
    position = -1;
    return stream->tell(&position) == kResultOk && position >= 0;
}

bool PresetFile::seekAbsolute(int64 position)
{
    if (stream == nullptr || position < 0) {
        return false;
    }
    int64 landed = -1;
    return stream->seek(position, IBStream::kIBSeekSet, &landed) == kResultOk && landed == position;
}

bool PresetFile::readDirectory()
{
    entryCount = 0;
    if (stream == nullptr) {
        return false;
    }
    int64 fileSize = 0;
    if (!streamSize(stream, fileSize) || fileSize < kHeaderSize) {
        return false;
    }
    uint8 header[8];
    if (!seekAbsolute(0) || !readExactly(header, 4) || std::memcmp(header, chunkId(kHeader), 4) != 0) {
        return false;
    }
    if (!readExactly(header, 4)) { // the version, not checked
        return false;
    }
    char text[kClassIdTextSize + 1] = {};
    if (!readExactly(text, kClassIdTextSize, true)) {
        return false;
    }
    if (!readExactly(header, 8)) {
        return false;
    }
    const auto listOffset = static_cast<int64>(getLe(header, 8));
    // The list ("List" and its count) lies after the header and inside the file.
    if (listOffset < kHeaderSize || listOffset > fileSize - 8 || !seekAbsolute(listOffset)) {
        return false;
    }
    FUID id;
    if (!id.fromString(text)) {
        id = FUID();
    }
    classId = id;

    if (!readExactly(header, 4) || std::memcmp(header, chunkId(kChunkList), 4) != 0) {
        return false;
    }
    if (!readExactly(header, 4)) {
        return false;
    }
    const auto count = static_cast<int32>(getLe(header, 4));
    if (count < 0) {
        return false;
    }
    const int32 wanted = count > kMaxEntries ? kMaxEntries : count;
    for (int32 i = 0; i < wanted; ++i) {
        uint8 raw[20];
        if (!readExactly(raw, 20)) {
            break;
        }
        Entry entry{};
        std::memcpy(entry.id, raw, 4);
        entry.offset = static_cast<int64>(getLe(raw + 4, 8));
        entry.size = static_cast<int64>(getLe(raw + 12, 8));
        // Every chunk lies in the data area, between the header and the list.
        if (entry.offset < kHeaderSize || entry.size < 0 || entry.offset > listOffset ||
            entry.size > listOffset - entry.offset) {
            entryCount = 0;
            return false;
        }
        entries[entryCount++] = entry;
    }
    return entryCount > 0;
}

const PresetFile::Entry* PresetFile::findEntry(ChunkType type) const
{
    const char* id = chunkId(type);
    if (id == nullptr) {
        return nullptr;
    }
    for (int32 i = 0; i < entryCount; ++i) {
        if (std::memcmp(entries[i].id, id, 4) == 0) {
            return &entries[i];
        }
    }
    return nullptr;
}

bool PresetFile::writeFileHeader()
{
    if (stream == nullptr) {
        return false;
    }
    char text[FUID::kTextSize] = {};
    classId.toString(text);
    uint8 numbers[8];
    putLe(numbers, kFormatVersion, 4);
    uint8 listOffset[8];
    putLe(listOffset, 0, 8);
    return seekAbsolute(0) && writeExactly(chunkId(kHeader), 4) && writeExactly(numbers, 4) &&
           writeExactly(text, kClassIdTextSize, true) && writeExactly(listOffset, 8);
}

bool PresetFile::closeEntry(Entry& entry)
{
    if (entryCount >= kMaxEntries) {
        return false;
    }
    int64 end = 0;
    if (!currentPosition(end) || end < entry.offset) {
        return false;
    }
    entry.size = end - entry.offset;
    entries[entryCount++] = entry;
    return true;
}

bool PresetFile::beginEntry(ChunkType type, Entry& entry)
{
    if (stream == nullptr || findEntry(type) != nullptr || entryCount >= kMaxEntries) {
        return false;
    }
    std::memcpy(entry.id, chunkId(type), 4);
    entry.size = 0;
    return currentPosition(entry.offset);
}

bool PresetFile::writeComponentChunk(IComponent* component)
{
    Entry entry{};
    if (component == nullptr || !beginEntry(kComponentState, entry)) {
        return false;
    }
    return succeeded(component->getState(stream), true) && closeEntry(entry);
}

bool PresetFile::writeControllerChunk(IEditController* controller)
{
    Entry entry{};
    if (controller == nullptr || !beginEntry(kControllerState, entry)) {
        return false;
    }
    return succeeded(controller->getState(stream), true) && closeEntry(entry);
}

bool PresetFile::writeInfoChunk(const char* text, int32 size)
{
    if (stream == nullptr || text == nullptr || findEntry(kMetaInfo) != nullptr) {
        return false;
    }
    const int64 end =
        entryCount > 0 ? entries[entryCount - 1].offset + entries[entryCount - 1].size : kHeaderSize;
    if (!seekAbsolute(end)) {
        return false;
    }
    if (size < 0) {
        const size_t length = std::strlen(text);
        if (length > static_cast<size_t>(std::numeric_limits<int32>::max())) {
            return false;
        }
        size = static_cast<int32>(length);
    }
    Entry entry{};
    if (!beginEntry(kMetaInfo, entry)) {
        return false;
    }
    return writeExactly(text, size, true) && closeEntry(entry);
}

bool PresetFile::writeDirectory()
{
    int64 end = 0;
    if (stream == nullptr || !currentPosition(end)) {
        return false;
    }
    uint8 number[8];
    putLe(number, static_cast<uint64>(end), 8);
    if (!seekAbsolute(kListOffsetPos) || !writeExactly(number, 8) || !seekAbsolute(end)) {
        return false;
    }
    putLe(number, static_cast<uint64>(entryCount), 4);
    if (!writeExactly(chunkId(kChunkList), 4) || !writeExactly(number, 4)) {
        return false;
    }
    for (int32 i = 0; i < entryCount; ++i) {
        uint8 raw[20];
        std::memcpy(raw, entries[i].id, 4);
        putLe(raw + 4, static_cast<uint64>(entries[i].offset), 8);
        putLe(raw + 12, static_cast<uint64>(entries[i].size), 8);
        if (!writeExactly(raw, 20)) {
            return false;
        }
    }
    return true;
}

bool PresetFile::applySection(const Entry& entry, const std::function<tresult(IBStream*)>& apply)
{
    auto* section = new ReadOnlyBStream(stream, entry.offset, entry.size);
    const tresult result = apply(section);
    section->release();
    return succeeded(result, true);
}

bool PresetFile::applyComponentChunk(IComponent* component)
{
    const Entry* entry = findEntry(kComponentState);
    if (component == nullptr || stream == nullptr || entry == nullptr) {
        return false;
    }
    return applySection(*entry, [component](IBStream* section) { return component->setState(section); });
}

bool PresetFile::applyComponentChunkToController(IEditController* controller)
{
    const Entry* entry = findEntry(kComponentState);
    if (controller == nullptr || stream == nullptr || entry == nullptr) {
        return false;
    }
    return applySection(*entry,
                        [controller](IBStream* section) { return controller->setComponentState(section); });
}

bool PresetFile::applyControllerChunk(IEditController* controller)
{
    const Entry* entry = findEntry(kControllerState);
    if (controller == nullptr || stream == nullptr || entry == nullptr) {
        return false;
    }
    return applySection(*entry, [controller](IBStream* section) { return controller->setState(section); });
}

bool PresetFile::saveToStream(IBStream* stream, const FUID& classId, IComponent* component,
                              IEditController* controller, const char* infoText, int32 infoSize)
{
    PresetFile file(stream);
    file.setClassID(classId);
    if (!file.writeFileHeader() || !file.writeComponentChunk(component)) {
        return false;
    }
    if (controller != nullptr && !file.writeControllerChunk(controller)) {
        return false;
    }
    if (infoText != nullptr && !file.writeInfoChunk(infoText, infoSize)) {
        return false;
    }
    return file.writeDirectory();
}

bool PresetFile::loadFromStream(IBStream* stream, const FUID& classId, IComponent* component,
                                IEditController* controller, const ClassIdAcceptor* acceptor)
{
    PresetFile file(stream);
    if (!file.readDirectory()) {
        return false;
    }
    if (!(file.getClassID() == classId) &&
        (acceptor == nullptr || !*acceptor || !(*acceptor)(file.getClassID()))) {
        return false;
    }
    if (!file.applyComponentChunk(component)) {
        return false;
    }
    if (controller != nullptr) {
        if (!file.applyComponentChunkToController(controller)) {
            return false;
        }
        if (file.findEntry(kControllerState) != nullptr && !file.applyControllerChunk(controller)) {
            return false;
        }
    }
    return true;
}

// --- file-level helpers ---

int checkPresetClassId(IBStream* stream, const FUID& classId)
{
    try {
        PresetFile file(stream);
        if (!file.readDirectory()) {
            return -1;
        }
        return file.getClassID() == classId ? 1 : 0;
    } catch (...) {
        return -1;
    }
}

int checkPresetClassId(const char* path, const FUID& classId)
{
    try {
        FileStream* stream = FileStream::openFile(path, "rb");
        if (stream == nullptr) {
            return -1;
        }
        const int answer = checkPresetClassId(stream, classId);
        stream->release();
        return answer;
    } catch (...) {
        return -1;
    }
}

bool loadPresetFromFile(IComponent* component, const char* path, const FUID& classId)
{
    try {
        errno = 0;
        FileStream* stream = FileStream::openFile(path, "rb");
        if (stream == nullptr) {
            return false;
        }
        const bool loaded = PresetFile::loadFromStream(stream, classId, component);
        stream->release();
        return loaded;
    } catch (...) {
        return false;
    }
}

bool savePresetToFile(IComponent* component, const char* path, const FUID& classId)
{
    if (path == nullptr || *path == 0) {
        return false;
    }
    try {
        errno = 0;
        // Made whole in memory first, so that only a complete file replaces the old one.
        IPtr<MemoryStream> stream = owned(new MemoryStream());
        if (!PresetFile::saveToStream(stream.get(), classId, component)) {
            return false;
        }
        const std::vector<uint8>& bytes = stream->content();
        const lx62::file::WriteError failed = lx62::file::replaceFile(
            path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
        errno = failed.code;
        return !failed;
    } catch (...) {
        return false;
    }
}

} // namespace Korvat::Vst
