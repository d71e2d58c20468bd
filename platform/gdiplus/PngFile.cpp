#include "platform/gdiplus/PngFile.h"

#include "platform/file/ReplacingFile.h"

#include <cairo.h>

namespace lx62::gdiplus {

namespace {

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

bool savePng(cairo_surface_t* surface, const std::string& path, std::string& error)
{
    std::string bytes;
    const cairo_status_t status = cairo_surface_write_to_png_stream(surface, appendBytes, &bytes);
    if (status != CAIRO_STATUS_SUCCESS) {
        error = "cannot encode " + path + ": " + cairo_status_to_string(status);
        return false;
    }
    const lx62::file::WriteError failed = lx62::file::replaceFile(path, bytes);
    error = failed.text;
    return !failed;
}

} // namespace lx62::gdiplus
