// Arbitrary bytes through the Korvat readers of outside input: class-id texts (presets, host
// attributes), parameter texts typed in a host (scanFloat, comparisons), line reading of chunk
// streams, the fixed-size host text fields and host MIDI data.
#include "sdk/base/FUID.h"
#include "sdk/kvp/ZMemoryStream.h"
#include "sdk/kvp/ZOldMidiEvent.h"
#include "sdk/strings/String.h"
#include "sdk/vst/Utf16Buffer.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace Korvat;

namespace {

void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "sdk_text_fuzz: %s\n", what);
        std::abort();
    }
}

void classIds(const std::string& text)
{
    FUID id(0x01020304, 0x05060708, 0x090A0B0C, 0x0D0E0F10);
    const FUID before = id;
    if (id.fromString(text.c_str())) {
        char8 printed[FUID::kTextSize];
        id.toString(printed);
        std::string upper = text;
        for (char& c : upper) {
            c = (c >= 'a' && c <= 'f') ? static_cast<char>(c - 32) : c;
        }
        check(upper == printed, "class id text does not round-trip");
    } else {
        check(id == before, "refused class id text changed the identifier");
    }
}

void parameterTexts(const std::string& text, uint8_t selector)
{
    String s(text.c_str());
    double value = 0;
    int32 offset = static_cast<int32>(selector % (text.size() + 2)) - 1;
    s.scanFloat(value, offset, (selector & 0x80) != 0);
    check(s.compare(ConstString(text.c_str())) == 0, "string differs from its source");
    String wide(s);
    wide.toWideString();
    check(s.compare(wide, true) == 0, "narrow and wide forms differ");
    int32 found = s.findNext8(offset, static_cast<char8>(selector), true);
    check(found == -1 || (found >= 0 && found < s.length()), "find answered outside the text");
    s.setChar16(selector % 8, static_cast<char16>(selector * 257));
    char8 copy[4200];
    check(s.copyTo8(copy, 0, 4000) <= 4000, "copy longer than asked");
}

void lines(const std::vector<uint8_t>& bytes, uint8_t selector)
{
    std::vector<uint8_t> storage(bytes);
    ZMemoryStream stream(storage.data(), static_cast<int32>(storage.size()),
                         static_cast<int32>(storage.size()));
    int32 maximum = 1 + selector % 64;
    std::vector<char8> line(static_cast<size_t>(maximum) + 1);
    const char8* delimiters = (selector & 1) ? ";," : nullptr;
    int32 position = 0;
    while (position < stream.getSize()) {
        int32 length = stream.readLine(line.data(), maximum, delimiters);
        check(length >= 0 && length <= maximum, "line longer than the maximum");
        check(stream.tell() > position, "read-line made no progress");
        position = stream.tell();
    }
}

void hostFields(const std::string& text, uint8_t selector)
{
    char16 field[16];
    Vst::Utf16Buffer buffer(field, 1 + selector % 16);
    buffer.fromAscii(text.c_str(), static_cast<int32>(selector) - 128);
    check(field[buffer.getCapacity() - 1] == 0, "host field not terminated");
    char8 narrow[8];
    buffer.toAscii(narrow, 8);
    check(narrow[7] == 0 || std::strlen(narrow) < 8, "narrow copy not terminated");
}

void midi(const std::vector<uint8_t>& bytes)
{
    ZOldMidiEvent events;
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
        // Signed data as a host may send it.
        events.dispatch(bytes[i], static_cast<int8_t>(bytes[i + 1]) * 3,
                        static_cast<int8_t>(bytes[i + 2]) * 3, bytes[i + 3]);
        if (bytes[i + 3] == 0xFF) {
            events.beginBlock();
            events.endBlock();
        }
    }
    events.beginBlock();
    uint8 notes[128];
    check(events.listNotes(notes) <= 127, "more notes listed than held");
    check(events.heldCount() >= 0 && events.heldCount() <= 127, "held count out of range");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    uint8_t selector = data[0];
    std::vector<uint8_t> bytes(data + 1, data + size);
    std::string text(bytes.begin(), bytes.end());
    text = text.c_str(); // up to the first zero byte
    classIds(text);
    parameterTexts(text, selector);
    lines(bytes, selector);
    hostFields(text, selector);
    midi(bytes);
    return 0;
}
