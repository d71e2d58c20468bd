// Why the device-memory component could not be created, in words a person can act on: what is
// missing, where it was looked for, and the command that registers it.
#pragma once

#include "platform/com/ComTypes.h"

#include <QString>

// The lines written to standard error below "cannot load Parmlink."; `result` is what creating
// the component answered. GUI thread.
QString componentLoadFailure(HRESULT result);
