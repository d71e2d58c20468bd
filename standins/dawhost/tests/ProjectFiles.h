// Project files as another program (or a hostile one) could have written them, for the tests of
// the host and of the extension that read them.
#pragma once

#include "sdk/base/IPtr.h"
#include "standins/dawhost/HostProjects.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lx62::dawhost::testing {

// A project whose "LX62" record holds only `scene` as its "Parmlink".
Korvat::IPtr<StandInProject> projectWithScene(const std::string& name, const std::vector<uint8_t>& scene);

// That project in a file at `path`; fails the test when it cannot be written.
void writeProjectWithScene(const std::string& path, const std::string& name,
                           const std::vector<uint8_t>& scene);

} // namespace lx62::dawhost::testing
