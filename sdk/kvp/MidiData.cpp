#include "sdk/kvp/MidiData.h"

#include <cstring>

namespace Korvat {

KVP_MidiNote_Data KVP_MidiNote_Data::empty()
{
    KVP_MidiNote_Data data;
    std::memset(data.velocities, 0, sizeof(data.velocities));
    std::memset(data.held, kNoNote, sizeof(data.held));
    data.count = 0;
    return data;
}

void KVP_MidiNote_Data::add(int32 note, uint8 velocity)
{
    velocities[note] = velocity;
    if (count < kMaxListed) {
        held[count++] = static_cast<uint8>(note);
    }
}

void KVP_MidiNote_Data::remove(int32 note)
{
    velocities[note] = 0;
    for (int32 i = 0; i < count; ++i) {
        if (held[i] == note) {
            std::memmove(held + i, held + i + 1, static_cast<size_t>(count - i - 1));
            held[--count] = kNoNote;
            return;
        }
    }
}

bool KVP_MidiNote_Data::operator==(const KVP_MidiNote_Data& other) const
{
    return count == other.count && std::memcmp(velocities, other.velocities, sizeof(velocities)) == 0 &&
           std::memcmp(held, other.held, sizeof(held)) == 0;
}

} // namespace Korvat
