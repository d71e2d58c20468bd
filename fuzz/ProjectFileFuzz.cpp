// The stand-in host's project reader as a project file meets it: any bytes. A file it takes
// writes out as bytes that read back to the same project.
#include "standins/dawhost/HostProjects.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace lx62::dawhost;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto log = std::make_shared<HostLog>();
    std::string error;
    Korvat::IPtr<StandInProject> project = readProjectBytes(std::vector<uint8_t>(data, data + size), log, error);
    if (!project) {
        if (error.empty()) {
            std::abort();
        }
        return 0;
    }
    const std::vector<uint8_t> written = writeProjectBytes(*project);
    Korvat::IPtr<StandInProject> again = readProjectBytes(written, log, error);
    if (!again || writeProjectBytes(*again) != written) {
        std::abort();
    }
    return 0;
}
