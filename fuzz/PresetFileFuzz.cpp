// Arbitrary bytes as a VST3 preset file of the extension's preset browser (files from the user's
// preset folder): the reader must stay inside the file and inside each chunk, and a refused file
// must give the plug-in nothing.
#include "extension/PresetFile.h"
#include "sdk/base/IPtr.h"
#include "sdk/vst/Component.h"
#include "sdk/vst/EditController.h"
#include "standins/vst3host/MemoryStream.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace Korvat;
using namespace Korvat::Vst;

namespace {

// The id of the corpus files: "VSTfuzzpreset" laid into the 16 bytes.
const FUID kClassId(0x56535466, 0x757A7A70, 0x72657365, 0x74000000);

void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "preset_file_fuzz: %s\n", what);
        std::abort();
    }
}

// Reads its state to the end and checks that the stream never answers more than it was asked.
int64 drain(IBStream* state)
{
    int64 total = 0;
    uint8_t buffer[256];
    for (;;) {
        int32 read = -1;
        const tresult result = state->read(buffer, sizeof buffer, &read);
        check(read >= 0 && read <= static_cast<int32>(sizeof buffer), "a read beyond the request");
        if (result != kResultOk || read == 0) {
            return total;
        }
        total += read;
    }
}

class Reader : public Component
{
public:
    tresult setState(IBStream* state) override
    {
        bytes = drain(state);
        ++calls;
        return kResultOk;
    }
    int64 bytes = -1;
    int calls = 0;
};

class ControllerReader : public EditController
{
public:
    tresult setComponentState(IBStream* state) override
    {
        drain(state);
        ++calls;
        return kResultOk;
    }
    tresult setState(IBStream* state) override
    {
        drain(state);
        ++calls;
        return kResultOk;
    }
    int calls = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20) {
        return 0;
    }
    IPtr<lx62::vst3host::MemoryStream> stream =
        owned(new lx62::vst3host::MemoryStream(std::vector<uint8_t>(data, data + size)));
    IPtr<Reader> component = owned(new Reader);
    IPtr<ControllerReader> controller = owned(new ControllerReader);
    const bool loaded =
        lx62::extension::PresetFile::loadPreset(stream.get(), kClassId, component.get(), controller.get());
    if (!loaded) {
        return 0;
    }
    check(component->calls == 1, "an accepted file gives the component one state");
    check(component->bytes >= 0 && component->bytes <= static_cast<int64>(size),
          "a state larger than the file");
    return 0;
}
