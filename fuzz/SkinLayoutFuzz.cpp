// A skin container's description and bitmaps as a host reads them from a module: any bytes, read
// as the layout (then laid out alone, template by template) and decoded as an image.
#include "standins/dawhost/SkinArt.h"
#include "standins/dawhost/SkinTemplate.h"
#include "standins/dawhost/TemplateRenderer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string error;
    std::optional<lx62::dawhost::SkinDescription> skin =
        lx62::dawhost::parseSkin(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (skin) {
        std::vector<std::string> names;
        for (const auto& part : skin->templates) {
            names.push_back(part.name);
        }
        auto art = lx62::dawhost::SkinArt::make(std::move(*skin), {});
        for (const std::string& name : names) {
            const lx62::dawhost::TemplateView view(art, name, nullptr);
            // Every part lies in the templates; a view never repeats its own template.
            if (!view.valid() || view.layout().panels.size() > 100000) {
                std::abort();
            }
        }
    } else if (error.empty()) {
        std::abort();
    }
    const std::vector<uint8_t> bytes(data, data + size);
    if (!lx62::dawhost::decodeSkinImage(bytes, error) && error.empty()) {
        std::abort();
    }
    return 0;
}
