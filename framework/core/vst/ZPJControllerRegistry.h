// The device-linked controllers alive in this module: a controller pointer that arrives in a
// connection message is used only when it names one of them.
#pragma once

#include "interfaces/IZelvanePluginController.h"

namespace Korvat::Vst {

// Any thread.
class ZPJControllerRegistry
{
public:
    // The controller calls these from its constructor and destructor.
    static void add(IZelvanePluginController* controller);
    static void remove(IZelvanePluginController* controller);
    static bool isLive(const IZelvanePluginController* controller);
};

} // namespace Korvat::Vst
