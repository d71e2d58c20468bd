#include "standins/vst3host/DrawingCaches.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cstdlib>

namespace lx62::vst3host {

namespace {

void releaseDrawingCaches()
{
    // Cairo's font caches hold fontconfig patterns: cairo's go first.
    cairo_debug_reset_static_data();
    FcFini();
}

} // namespace

void releaseDrawingCachesAtExit()
{
    // Handlers run in the reverse order of their registration, so this one runs after the
    // destructors of every static made later, the modules' included.
    std::atexit(releaseDrawingCaches);
}

} // namespace lx62::vst3host
