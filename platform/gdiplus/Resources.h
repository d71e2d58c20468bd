// Module resources and movable global memory, the way the plug-in editors load their PNGs:
// FindResourceW, LoadResource, LockResource, SizeofResource; GlobalAlloc and friends.
//
// A module's resources are compiled into it (tools/artgen writes the table, see
// cmake/Lx62Artwork.cmake) and registered for the module that holds them when it is loaded.
// Names and types match without regard to letter case.
#pragma once

#include "platform/com/ComTypes.h"
#include "platform/com/InprocServer.h"

#include <cstddef>
#include <cstdint>

struct HRSRC__;
using HRSRC = HRSRC__*;
using HGLOBAL = void*;
using LPCWSTR = const char16_t*;
using SIZE_T = size_t;
using UINT = uint32_t;

HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
// The resource's bytes; they stay valid while the module is loaded.
void* LockResource(HGLOBAL resource);
DWORD SizeofResource(HMODULE module, HRSRC resource);

inline constexpr UINT GMEM_FIXED = 0x0000;
inline constexpr UINT GMEM_MOVEABLE = 0x0002;
inline constexpr UINT GMEM_ZEROINIT = 0x0040;

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
void* GlobalLock(HGLOBAL memory);
BOOL GlobalUnlock(HGLOBAL memory);
SIZE_T GlobalSize(HGLOBAL memory);
// Null on success, the handle itself when it is not a live block.
HGLOBAL GlobalFree(HGLOBAL memory);

namespace lx62::gdiplus {

struct ModuleResource
{
    const char16_t* type; // "PNG"
    const char16_t* name; // "VLCS_KNB.PNG"
    const unsigned char* bytes;
    size_t size;
};

// Declared at namespace scope in the module that holds the resources: registers them for that
// module while it is loaded.
class ModuleResourceRegistration
{
public:
    ModuleResourceRegistration(const ModuleResource* resources, size_t count);
    ~ModuleResourceRegistration();
    ModuleResourceRegistration(const ModuleResourceRegistration&) = delete;
    ModuleResourceRegistration& operator=(const ModuleResourceRegistration&) = delete;

private:
    HMODULE module_;
    const ModuleResource* resources_;
    size_t count_;
};

} // namespace lx62::gdiplus
