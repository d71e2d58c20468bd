// lx62-vst3host: loads a VST3 bundle, runs its processor and controller and reports what it did.
#include "standins/vst3host/DrawingCaches.h"
#include "standins/vst3host/HostCli.h"

#include <iostream>

int main(int argc, char** argv)
{
    lx62::vst3host::releaseDrawingCachesAtExit();
    std::vector<std::string> args(argv + 1, argv + argc);
    return lx62::vst3host::runHostCli(args, std::cout, std::cerr);
}
