// Why the last named event or mutex this thread created or opened was refused: the file or folder
// and the reason ("/tmp/lx62-1000 belongs to another user (uid 1001)"), for the person to read.
#pragma once

#include <string>

namespace lx62::kernel {

// Empty when the last attempt of this thread succeeded or found no object to open.
std::string lastNamedObjectFailure();

} // namespace lx62::kernel
