// PNG bytes of a drawn image, and their safe placement on disk.
#pragma once

#include <cairo.h>

#include <string>

namespace lx62::artgen {

class PngFile
{
public:
    // False with a reason when cairo cannot encode the surface.
    static bool encode(cairo_surface_t* surface, std::string& bytes, std::string& error);
    // Written beside the target and renamed over it, so a reader never sees half a file and a
    // failure leaves the previous file as it was.
    static bool write(const std::string& path, const std::string& bytes, std::string& error);
};

} // namespace lx62::artgen
