// A default image with its model, for the server model tests.
#pragma once

#include "server/model/DefaultImage.h"
#include "server/model/MemoryModel.h"
#include "protocol/ParamDescriptor.h"

#include <array>
#include <cstdint>

namespace lx62::server::test {

using namespace lx62::protocol;

struct DefaultImageModel
{
    std::array<uint8_t, kImageSize> image{};
    MemoryModel model{image.data()};

    DefaultImageModel() { fillDefaultImage(image.data()); }

    int32_t value(uint16_t param, uint16_t element = 0, uint16_t index = 0) const
    {
        return model.valueOf(param, element, index);
    }
    // A client write: Clamp, notifying, with partners.
    ModelResult set(uint16_t param, uint16_t element, int32_t value, uint32_t flags = 0)
    {
        return model.writeWithPartners(param, element, 0, value, flags | writeflag::Clamp, writeoption::All);
    }
};

} // namespace lx62::server::test
