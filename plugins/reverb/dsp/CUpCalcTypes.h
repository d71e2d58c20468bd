// Descriptor records of the generic parameter-store interface (CUpCalc).
#pragma once

#include <cstdint>

// A descriptor table of the generic interface: a count and its entries.
struct CUpCalcTable
{
    uint16_t count = 0;
    const uint16_t* table = nullptr;
};

// The initial register set of an effect program: (register, raw value) pairs.
struct CUpCalcRegister
{
    uint16_t reg;
    int16_t raw;
};
struct CUpCalcInitInfo
{
    uint16_t count = 0;
    const CUpCalcRegister* registers = nullptr;
};
