// The host application's name and version, asked of the host context.
#pragma once

#include "sdk/base/FUnknown.h"

// Host main thread.
class HostApplicationInfo : public Korvat::FUnknown
{
public:
    // Slot 3. The application's name, for example "Tavorin"; valid while the host lives.
    virtual const Korvat::char8* getApplicationName() = 0;
    // Slot 4. Its version text, "Version <major>.<minor>.<patch>".
    virtual const Korvat::char8* getApplicationVersion() = 0;
    // Slot 5. A third text the extension does not read.
    virtual const Korvat::char8* getApplicationText() = 0;

    static constexpr Korvat::FUID iid{0xCC0B7716, 0x362B4EE5, 0x89EE5F41, 0x5458463F};

protected:
    ~HostApplicationInfo() = default;
};
