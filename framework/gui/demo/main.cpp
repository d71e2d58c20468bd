// lx62-gui-demo [--descriptors] [--png <file>] [--show]
//   draws the demo editor (fifty controls on 800 x 500) through the window layer headless and
//   saves its window as a PNG; --show puts it in an X11 window instead, for a person to try:
//   drag the knobs (shift for fine steps), turn the wheel over them, click the switches.
//   --descriptors shows the editor built from a descriptor table (one control of every type on
//   a hover layer) instead.
#include "framework/gui/demo/DemoHost.h"
#include "framework/gui/demo/DescriptorDemo.h"
#include "platform/window/Desktop.h"
#include "platform/window/X11Display.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

int main(int argc, char** argv)
{
    std::string png;
    bool show = false;
    bool descriptors = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--png") == 0 && i + 1 < argc) {
            png = argv[++i];
        } else if (std::strcmp(argv[i], "--show") == 0) {
            show = true;
        } else if (std::strcmp(argv[i], "--descriptors") == 0) {
            descriptors = true;
        } else {
            std::fprintf(stderr, "usage: lx62-gui-demo [--descriptors] [--png <file>] [--show]\n");
            return 2;
        }
    }
    if (!show && png.empty()) {
        png = "lx62-gui-demo.png";
    }
    lx62::window::X11Display display;
    if (show) {
        std::string error;
        if (!display.open(error)) {
            std::fprintf(stderr, "lx62-gui-demo: %s\n", error.c_str());
            return 1;
        }
    }
    std::unique_ptr<lx62::gui::demo::DemoHost> demo;
    std::unique_ptr<lx62::gui::demo::DescriptorDemoWindow> built;
    HWND window = nullptr;
    if (descriptors) {
        built = std::make_unique<lx62::gui::demo::DescriptorDemoWindow>(LX62_THIS_MODULE, 100, 100);
        window = built->window();
    } else {
        demo = std::make_unique<lx62::gui::demo::DemoHost>(LX62_THIS_MODULE, 100, 100);
        window = demo->window();
    }
    if (!window) {
        std::fprintf(stderr, "lx62-gui-demo: cannot create the window\n");
        return 1;
    }
    if (!show) {
        lx62::window::Desktop::instance().pump();
        if (!lx62::window::Desktop::instance().savePng(window, png)) {
            std::fprintf(stderr, "lx62-gui-demo: cannot write %s\n", png.c_str());
            return 1;
        }
        std::printf("%s\n", png.c_str());
        return 0;
    }
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
