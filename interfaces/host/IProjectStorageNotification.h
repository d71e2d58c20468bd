// Hears that the host stores a project (HostProject).
#pragma once

#include "sdk/base/FUnknown.h"

class HostProject;

// Host main thread.
class IProjectStorageNotification : public Korvat::FUnknown
{
public:
    // Slot 3.
    virtual void projectStoring(HostProject* project) = 0;

    static constexpr Korvat::FUID iid{0xD361D332, 0x604A4DF7, 0x83B17B91, 0xA35184DB};

protected:
    ~IProjectStorageNotification() = default;
};
