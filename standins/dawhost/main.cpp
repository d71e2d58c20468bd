// lx62-dawhost: the stand-in brand host; loads the host extension and reports what it registers.
#include "standins/dawhost/DawHostCli.h"

#include "standins/vst3host/DrawingCaches.h"

#include <iostream>

int main(int argc, char** argv)
{
    lx62::vst3host::releaseDrawingCachesAtExit();
    const std::vector<std::string> args(argv + 1, argv + argc);
    return lx62::dawhost::runDawHostCli(args, std::cout, std::cerr);
}
