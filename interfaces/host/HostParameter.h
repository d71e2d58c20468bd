// The host's controls as the extension makes them (host parameter objects): one base and the four
// kinds that HostServices creates by their ids.
#pragma once

#include "interfaces/host/HostSlots.h"
#include "sdk/base/FUnknown.h"

class IPlugController;

// Host main thread.
class HostParameter : public Korvat::FUnknown
{
public:
    // Slots 3 to 4: the host's, unused here.
    LX62_HOST_SLOT(3)
    LX62_HOST_SLOT(4)
    // Slot 5.
    virtual Korvat::int32 getValue() = 0;
    // Slot 6: with 0, the control goes back to its reset value.
    virtual Korvat::tresult reset(Korvat::int32 mode) = 0;
    // Slots 7 to 8: the host's, unused here.
    LX62_HOST_SLOT(7)
    LX62_HOST_SLOT(8)
    // Slot 9: the owner hears the user's changes as IPlugController::controlChanged(control, tag).
    virtual Korvat::tresult setOwner(IPlugController* owner, Korvat::int32 tag) = 0;
    // Slot 10: the host's, unused here.
    LX62_HOST_SLOT(10)
    // Slot 11.
    virtual Korvat::int32 getTag() = 0;
    // Slots 12 to 16: the host's, unused here.
    LX62_HOST_SLOT(12)
    LX62_HOST_SLOT(13)
    LX62_HOST_SLOT(14)
    LX62_HOST_SLOT(15)
    LX62_HOST_SLOT(16)
    // Slot 17: the display text, at most `size` units with the terminator.
    virtual Korvat::tresult getDisplayText(Korvat::char16* text, Korvat::int32 size) = 0;
    // Slot 18: the text a text control shows.
    virtual Korvat::tresult setText(const Korvat::char16* text, Korvat::int32 flags) = 0;
    // Slot 19: with `notify` 1 the owner hears the change.
    virtual Korvat::tresult setValue(Korvat::int32 value, Korvat::int32 notify) = 0;
    // Slots 20 and 21.
    virtual Korvat::tresult setMinimum(Korvat::int32 minimum) = 0;
    virtual Korvat::tresult setMaximum(Korvat::int32 maximum) = 0;

protected:
    ~HostParameter() = default;
};

// An on/off control.
class HostOnOffParameter : public HostParameter
{
public:
    static constexpr Korvat::FUID iid{0xD2D767F5, 0xA3B74B44, 0x8A8A83FD, 0x04C1B489};

protected:
    ~HostOnOffParameter() = default;
};

// A stepped control (minimum to maximum).
class HostSteppedParameter : public HostParameter
{
public:
    static constexpr Korvat::FUID iid{0x037B1E33, 0xF3644539, 0x92F209B8, 0x2602C80B};

protected:
    ~HostSteppedParameter() = default;
};

// A control that shows a text.
class HostTextParameter : public HostParameter
{
public:
    static constexpr Korvat::FUID iid{0x96512EB9, 0x2DE84960, 0xB2684A13, 0x1CF7C5F8};

protected:
    ~HostTextParameter() = default;
};

// A control that chooses from a list of texts (HostListControl).
class HostListParameter : public HostParameter
{
public:
    static constexpr Korvat::FUID iid{0x5730772A, 0x32DA4950, 0xBD57EC7C, 0x821EDC4E};

protected:
    ~HostListParameter() = default;
};
