// Cairo and fontconfig keep their caches (fonts, font configuration) until the process ends; a
// host program hands them back at exit, so a leak check at exit sees only what is really lost.
#pragma once

namespace lx62::vst3host {

// Call first thing in main: the caches go at exit, after everything made later has gone (the
// plug-in modules' fonts among them), and before the leak check.
void releaseDrawingCachesAtExit();

} // namespace lx62::vst3host
