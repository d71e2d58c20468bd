// The effect panels' preset state as a loaded preset hands it over: any bytes. A state that reads
// is written back to the same bytes.
#include "standins/fxpanels/PanelState.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::vector<uint16_t> kAllowed{43, 44, 45, 46, 47, 48, 49, 50, 63, 64, 101, 176};
    const auto values = lx62::fxpanels::decodePanelState(data, size, kAllowed);
    if (values) {
        const std::vector<uint8_t> again = lx62::fxpanels::encodePanelState(*values);
        if (again.size() != size || std::memcmp(again.data(), data, size) != 0) {
            std::abort();
        }
    }
    return 0;
}
