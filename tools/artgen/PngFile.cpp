#include "tools/artgen/PngFile.h"

#include "platform/file/ReplacingFile.h"

namespace lx62::artgen {

namespace {

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

bool PngFile::encode(cairo_surface_t* surface, std::string& bytes, std::string& error)
{
    bytes.clear();
    const cairo_status_t status = cairo_surface_write_to_png_stream(surface, appendBytes, &bytes);
    if (status != CAIRO_STATUS_SUCCESS) {
        error = std::string("PNG encoding failed: ") + cairo_status_to_string(status);
        return false;
    }
    return true;
}

bool PngFile::write(const std::string& path, const std::string& bytes, std::string& error)
{
    const lx62::file::WriteError failed = lx62::file::replaceFile(path, bytes);
    error = failed.text;
    return !failed;
}

} // namespace lx62::artgen
