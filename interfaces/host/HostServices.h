// The host's service locator, asked of the host context: slot 3 hands out any host service or a
// new host object by its interface or class id.
//
// The plug-ins know the same interface (same id, same slot) as IHostClassManagerAccess, through
// which they reach the host's class manager; it is declared once, there.
#pragma once

#include "interfaces/IHostClassManagerAccess.h"

// Slot 3, getClassManager(id, out): kResultOk with one reference in *out, else kNoInterface and
// null. Host main thread.
using HostServices = IHostClassManagerAccess;
