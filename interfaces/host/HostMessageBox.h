// The host's message box: what the extension has to tell the person, shown by the host.
#pragma once

#include "sdk/base/FUnknown.h"

// Host main thread.
class HostMessageBox : public Korvat::FUnknown
{
public:
    // Slot 3. Shows the person a warning (UTF-16, ended by a zero) in a box of the host's with one
    // OK button. The host shows it when it can and returns at once: never a modal loop inside the
    // caller's idle call.
    virtual Korvat::tresult warn(const Korvat::char16* text) = 0;

    static constexpr Korvat::FUID iid{0xC1B6A75D, 0x14374434, 0x86A40333, 0x68539652};

protected:
    ~HostMessageBox() = default;
};
