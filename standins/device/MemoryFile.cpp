#include "standins/device/MemoryFile.h"

#include "platform/file/ReplacingFile.h"
#include "protocol/SysExLayout.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace lx62::device {

namespace {

// A whole memory is a few kilobytes; anything far beyond is no memory file.
constexpr std::streamoff kLargestMemoryFile = 1 << 20;

} // namespace

bool loadMemoryFile(const std::string& path, DeviceEmulator& emulator, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        if (errno == ENOENT)
            return true;
        error = "cannot read the device memory " + path + ": " + std::strerror(errno);
        return false;
    }
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    file.seekg(0, std::ios::beg);
    const std::string refusal = path + " holds no device memory; move it away to start from the factory settings";
    if (size <= 0 || size > kLargestMemoryFile) {
        error = refusal;
        return false;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (!file.read(reinterpret_cast<char*>(bytes.data()), size)) {
        error = "cannot read the device memory " + path;
        return false;
    }
    if (!emulator.restoreMemory(bytes)) {
        error = refusal;
        return false;
    }
    return true;
}

bool saveMemoryFile(const std::string& path, const DeviceEmulator& emulator, std::string& error)
{
    const std::vector<uint8_t> bytes = emulator.memoryChunk();
    const file::WriteError written = file::replaceFile(
        path, std::span<const char>(reinterpret_cast<const char*>(bytes.data()), bytes.size()), 0600);
    if (written) {
        error = "the device memory was not kept: " + written.text;
        return false;
    }
    return true;
}

} // namespace lx62::device
