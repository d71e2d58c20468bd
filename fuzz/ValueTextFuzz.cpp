// Arbitrary texts through text-to-value conversion: the first two bytes pick the parameter, the
// rest is a 16-bit text. A value read from a text must have a text of its own.
#include "server/model/DefaultImage.h"
#include "server/model/MemoryModel.h"
#include "protocol/ParamTable.h"
#include "server/model/ValueTextConverter.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace lx62::server;
using namespace lx62::protocol;

namespace {

void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "value_text_fuzz: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    static std::array<uint8_t, kImageSize> image = [] {
        std::array<uint8_t, kImageSize> bytes;
        fillDefaultImage(bytes.data());
        return bytes;
    }();
    MemoryModel model(image.data());
    const auto param = static_cast<uint16_t>((data[0] | (data[1] << 8)) % (kParamCount + 1));
    std::u16string text;
    for (size_t i = 2; i + 1 < size; i += 2)
        text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));

    int32_t value = 0;
    const TextResult result = ValueTextConverter::textToValue(model, param, 0, text, value);
    if (result != TextResult::Ok)
        return 0;
    check(param < kParamCount, "a parameter above the table was accepted");
    const ParamDescriptor& d = kParamTable[param];
    if (value < d.minimum || value > d.maximum)
        return 0; // decimal parameters take any number; the write clamps it
    std::u16string shown;
    check(ValueTextConverter::valueToText(model, param, 0, value, shown) == TextResult::Ok,
          "a value read from a text has no text");
    int32_t again = 0;
    check(ValueTextConverter::textToValue(model, param, 0, shown, again) == TextResult::Ok && again == value,
          "a shown text does not read back");
    return 0;
}
