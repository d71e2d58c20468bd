#include "extension/DeviceMemory.h"

#include "platform/com/Com.h"
#include "platform/com/ComPtr.h"

namespace lx62::extension {

bool createParmlink(ILXParmlink** out)
{
    if (!out) {
        return false;
    }
    lx62::com::ComPtr<ILXParmlink> created;
    if (FAILED(
            CoCreateInstance(PARMLINK_CLSID, nullptr, CLSCTX_INPROC, IID_ILXParmlink, created.putVoid())) ||
        !created) {
        return false;
    }
    lx62::com::ComPtr<ILXParmlink> memory;
    if (FAILED(created.as(memory)) || !memory) {
        return false;
    }
    created.reset();
    // Its answer is not examined: a memory that could not allocate its image refuses every call.
    memory->initialize();
    *out = memory.detach();
    return true;
}

} // namespace lx62::extension
