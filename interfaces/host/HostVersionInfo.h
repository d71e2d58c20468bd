// The host's name and version as 16-bit texts, asked of the host context.
#pragma once

#include "sdk/base/FUnknown.h"

// Host main thread.
class HostVersionInfo : public Korvat::FUnknown
{
public:
    // Slot 3. Null when the host has none.
    virtual const Korvat::char16* getName() = 0;
    // Slot 4. The version text; its number follows its last blank. Null when the host has none.
    virtual const Korvat::char16* getVersion() = 0;

    static constexpr Korvat::FUID iid{0x97E507DA, 0xE5594EEA, 0xA5AC4042, 0xE458F2B4};

protected:
    ~HostVersionInfo() = default;
};
