// The command line of the stand-in VST3 host (lx62-vst3host).
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace lx62::vst3host {

// Commands:
//   list <bundle>                      factory and class information
//   params <bundle> [--state-in F]     the controller's parameters, value texts and units
//   process <bundle> [options]         audio through the processor (see usage())
//   state <bundle> [--load F] [--save F]
// Answers the exit code: 0 done, 1 the plug-in or a file failed, 2 bad arguments. Reports go to
// `out`, errors to `err`.
int runHostCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

std::string usage();

} // namespace lx62::vst3host
