// The host's routing matrix control (an object of the class kHostMatrixClassId).
#pragma once

#include "interfaces/host/HostSlots.h"
#include "interfaces/host/IMatrixDef.h"
#include "sdk/base/FUnknown.h"

// Host main thread.
class HostMatrixControl : public Korvat::FUnknown
{
public:
    // Slot 3. Not held: it belongs to the matrix's owner, which outlives the matrix.
    virtual Korvat::tresult setDefinition(IMatrixDef* definition) = 0;
    // Slot 4.
    virtual Korvat::tresult setRowCount(Korvat::int32 rows) = 0;
    // Slot 5.
    virtual Korvat::tresult refreshRow(Korvat::int32 row) = 0;
    // Slot 6.
    virtual Korvat::tresult setOption(Korvat::int32 option) = 0;
    // Slot 7: the host's, unused here.
    LX62_HOST_SLOT(7)
    // Slot 8.
    virtual Korvat::int32 getRowCount() = 0;

    static constexpr Korvat::FUID iid{0x27394E7F, 0x5D124630, 0x9A0A04BB, 0xC58F9AAF};

protected:
    ~HostMatrixControl() = default;
};

// Class of the hosts matrix objects, asked of HostServices.
inline constexpr Korvat::FUID kHostMatrixClassId{0xC1B3E7B4, 0x72C54C60, 0x8ED701E1, 0xDA039AB6};
