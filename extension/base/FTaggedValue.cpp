#include "extension/base/FTaggedValue.h"

#include "sdk/base/FUnknown.h"

#include <cstdlib>

namespace Korvat {

void FTaggedValue::empty()
{
    if (isOwner() && raw != 0) {
        if (type() == kText8 || type() == kText16) {
            std::free(const_cast<void*>(static_cast<const void*>(text8)));
        } else if (type() == kObject) {
            object->release();
        }
    }
    kind = kEmpty;
    raw = 0;
}

} // namespace Korvat
