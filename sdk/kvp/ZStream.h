// The maker's byte stream for effect state chunks.
#pragma once

#include "sdk/base/Types.h"

namespace Korvat {

// Moves raw bytes: no byte-order conversion. Lengths, positions and counts are int32; no
// operation reports an error beyond its count.
class ZStream
{
public:
    enum SeekMode : int32
    {
        kFromStart = 0,
        kFromCurrent = 1,
        kFromEnd = 2,
    };

    // (stream, buffer, maximum, extra delimiters or null) -> line length. The buffer must hold
    // maximum + 1 bytes.
    using ReadLineHook = int32 (*)(ZStream* stream, char8* buffer, int32 maximum, const char8* delimiters);
    // (stream, text, length) -> result of writing the text.
    using WriteLineHook = int32 (*)(ZStream* stream, const char8* text, int32 length);

    ZStream() = default;
    ZStream(const ZStream&) = delete;
    ZStream& operator=(const ZStream&) = delete;

    virtual ~ZStream() = default;
    // Up to `length` bytes; answers the number read.
    virtual int32 read(void* buffer, int32 length) = 0;
    // Up to `length` bytes; answers the number written.
    virtual int32 write(const void* buffer, int32 length) = 0;
    // Answers the new position.
    virtual int32 seek(int32 position, int32 mode) = 0;
    virtual int32 tell() = 0;
    virtual int32 getSize() = 0;
    // Reads one line into `buffer` (maximum + 1 bytes) through the read-line hook.
    virtual int32 readLine(char8* buffer, int32 maximum, const char8* delimiters = nullptr);
    // Length 0 means the text's length; writes through the write-line hook.
    virtual int32 writeLine(const char8* text, int32 length = 0);
    virtual void setReadLineHook(ReadLineHook hook) { readLineHook = hook; }
    virtual void setWriteLineHook(WriteLineHook hook) { writeLineHook = hook; }

    // The standard hooks. Reading cuts at the earliest "\r\n", "\r", "\n" or extra delimiter and
    // leaves the stream just after it (a line without one consumes everything read); writing
    // ends the line with "\r\n" and answers the text's write result.
    static int32 standardReadLine(ZStream* stream, char8* buffer, int32 maximum, const char8* delimiters);
    static int32 standardWriteLine(ZStream* stream, const char8* text, int32 length);

protected:
    // The position a seek reaches in content of `size` bytes: clamped to 0 .. size; an unknown
    // mode keeps the position.
    static int32 seekWithin(int32 position, int32 size, int32 offset, int32 mode);

private:
    ReadLineHook readLineHook = standardReadLine;
    WriteLineHook writeLineHook = standardWriteLine;
};

} // namespace Korvat
