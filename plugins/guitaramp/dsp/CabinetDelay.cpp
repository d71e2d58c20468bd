#include "plugins/guitaramp/dsp/CabinetDelay.h"

#include <algorithm>
#include <bit>
#include <new>

namespace AmpDsp {

int32_t CabinetDelay::allocateDelay(int32_t n)
{
    if (n > kMaxLength) {
        freeDelay();
        return 1;
    }
    const auto length = static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(std::max(n, 1))));
    if (length == length_) {
        clearDelay();
        return 0;
    }
    freeDelay();
    buffer_.reset(new (std::nothrow) double[static_cast<size_t>(length)]());
    if (!buffer_) {
        return 1;
    }
    length_ = length;
    mask_ = static_cast<uint32_t>(length - 1);
    line_ = buffer_.get();
    writeSlot_ = 0;
    return 0;
}

void CabinetDelay::freeDelay()
{
    buffer_.reset();
    line_ = silent_;
    writeSlot_ = 1;
    length_ = 0;
    mask_ = 0;
    write_ = 0;
}

void CabinetDelay::clearDelay()
{
    std::fill(buffer_.get(), buffer_.get() + length_, 0.0);
    write_ = 0;
}

} // namespace AmpDsp
