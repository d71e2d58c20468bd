// The command line of lx62-dawhost (see README.md).
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace lx62::dawhost {

// 0 when every step ran (whatever the extension answered), 1 when the host could not do a step
// (a module that does not load, a file that cannot be written), 2 for bad arguments.
int runDawHostCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace lx62::dawhost
