// The editor view's parts that need no host: the VST3 key translation, the mouse flag mapping
// and the vstXML writer.
#include "framework/vst3editor/RepresentationXmlWriter.h"
#include "framework/vst3editor/ZVst3ControlWrapper.h"
#include "sdk/base/FObject.h"
#include "sdk/base/IBStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace Korvat;
using namespace Korvat::Vst;

TEST(EditorKeys, VirtualKeysAndCharactersBecomeTheEditorsKeyRecords)
{
    struct Case
    {
        int32_t character;
        uint8_t virtualKey;
        uint8_t modifiers;
        char expectedCharacter;
        int expectedCode;
        int expectedModifiers;
        const char* what;
    };
    const Case cases[] = {
        {0, 12, 0, 0, 16, 0, "up"},
        {0, 15, 0, 0, 11, 0, "page up"},
        {13, 0, 0, 13, 12, 0, "the character 13 is return"},
        {0, 24, 0, '0', 19, 0, "numeric pad 0"},
        {0, 40, 0, 0, 36, 0, "F1"},
        {0, 22, 0, 127, 3, 0, "delete"},
        {0, 57, 0, '=', 29, 0, "equals"},
        {0x263A, 0, 0, 0x3A, 0, 0, "above 255: the low byte"},
        {'a', 0, 1 | 4, 'a', 0, 1 | 8, "shift and command"},
        {'a', 0, 8 | 2, 'a', 0, 2 | 4, "control and alternate"},
        {27, 99, 0, 27, 6, 0, "escape by its character, whatever the key"},
    };
    for (const Case& c : cases) {
        const VstKeyCode key{c.character, c.virtualKey, c.modifiers};
        const ZVst3ControlWrapper::EditorKey k = ZVst3ControlWrapper::translateKey(key);
        EXPECT_EQ(k.character, c.expectedCharacter) << c.what;
        EXPECT_EQ(k.keyCode, c.expectedCode) << c.what;
        EXPECT_EQ(k.modifiers, c.expectedModifiers) << c.what;
    }
}

TEST(EditorMouse, ButtonFlagsBecomeTheEditorsButtonsAndModifiers)
{
    EXPECT_EQ(ZVst3ControlWrapper::buttonsOf(kLButton), 1);
    EXPECT_EQ(ZVst3ControlWrapper::buttonsOf(kMButton), 2);
    EXPECT_EQ(ZVst3ControlWrapper::buttonsOf(kRButton), 4);
    EXPECT_EQ(ZVst3ControlWrapper::buttonsOf(kLButton | kDoubleClick | kShift), 1) << "no double-click bit";
    EXPECT_EQ(ZVst3ControlWrapper::modifiersOf(kShift), 1);
    EXPECT_EQ(ZVst3ControlWrapper::modifiersOf(kControl | kAlt | kApple), 2 | 4 | 8);
    EXPECT_EQ(ZVst3ControlWrapper::modifiersOf(kLButton | kDoubleClick), 0);
}

// An IBStream that collects what is written.
class TextStream : public FObject, public IBStream
{
public:
    tresult queryInterface(const TUID iid, void** obj) override
    {
        if (answerInterface<IBStream>(this, iid, obj)) {
            return kResultOk;
        }
        return FObject::queryInterface(iid, obj);
    }
    KORVAT_REFCOUNT_FROM(FObject)
    tresult read(void*, int32, int32*) override { return kResultFalse; }
    tresult write(void* buffer, int32 numBytes, int32* written) override
    {
        text.append(static_cast<const char*>(buffer), static_cast<size_t>(numBytes));
        if (written) {
            *written = numBytes;
        }
        return kResultOk;
    }
    tresult seek(int64, int32, int64*) override { return kResultFalse; }
    tresult tell(int64*) override { return kResultFalse; }
    std::string text;
};

RepresentationInfo info(const char* host)
{
    RepresentationInfo i{};
    std::strcpy(i.vendor, "Korvat");
    std::strcpy(i.name, "Generic");
    std::strcpy(i.version, "1.0");
    std::strcpy(i.host, host);
    return i;
}

TEST(RepresentationXml, WritesTheFrameClosesWhatIsOpenAndEscapesAttributes)
{
    auto* stream = new TextStream();
    {
        RepresentationXmlWriter writer(info(""), "A & B", "Gain <2>", "0123", stream);
        EXPECT_FALSE(writer.endPage()) << "no page open";
        EXPECT_TRUE(writer.beginPage("Main Page", -1));
        EXPECT_FALSE(writer.beginPage("Second", 3)) << "pages do not nest";
        writer.finish();
    }
    const std::string expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                 "<!DOCTYPE vstXML PUBLIC \"-//Korvat//DTD VST Remote 1.1//EN\" "
                                 "\"http://dtd.korvat.example/VST-Remote-1.1.dtd\">\r\n"
                                 "<vstXML version=\"1.0\">\r\n"
                                 "<plugin classID=\"0123\" name=\"Gain &lt;2&gt;\" vendor=\"A &amp; B\"/>\r\n"
                                 "\t<representation name=\"Generic\" vendor=\"Korvat\" version=\"1.0\">\r\n"
                                 "<page name=\"Main Page\">\r\n"
                                 "</page>\r\n"
                                 "\t</representation>\r\n"
                                 "</vstXML>\r\n";
    EXPECT_EQ(stream->text, expected) << "no host attribute for an empty host text";
    EXPECT_EQ(stream->release(), 0u) << "finish gave the stream back";

    auto* second = new TextStream();
    {
        RepresentationXmlWriter writer(info("Some \"Host\""), "v", "n", "c", second);
        EXPECT_TRUE(writer.beginPage("P", 7));
        writer.finish();
    }
    EXPECT_NE(second->text.find("host=\"Some &quot;Host&quot;\">"), std::string::npos);
    EXPECT_NE(second->text.find("<page name=\"P\" unitID=\"7\">"), std::string::npos);
    second->release();
}

} // namespace
