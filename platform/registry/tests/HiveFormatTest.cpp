#include "platform/registry/HiveFormat.h"

#include <gtest/gtest.h>

using lx62::registry::HiveFormat;
using lx62::registry::HiveTree;
using lx62::registry::RegistryKey;
using lx62::registry::RegistryValue;

namespace {

HiveTree sampleTree()
{
    HiveTree tree;
    RegistryKey& clsid = tree.root.addChild(tree.nextId++, u"CLSID");
    RegistryKey& server = clsid.addChild(tree.nextId++, u"{85FE3FEF-8D4D-4A4D-9681-13C9A0266450}");
    server.setValue({u"", REG_SZ, u"Parmlink", 0});
    RegistryKey& inproc = server.addChild(tree.nextId++, u"InprocServer32");
    inproc.setValue({u"", REG_SZ, u"/usr/lib/lx62/Parmlink_LX62.so", 0});
    inproc.setValue({u"ThreadingModel", REG_SZ, u"Both", 0});
    // Every character class the writer must escape or encode.
    const std::u16string odd = {u'q', u'"', u'\\',  u'\n',  u'\r',  u'\t', 0x01,
                                0x7F, 0xE9, 0xD83C, 0xDFB5, 0xD800, u'x',  0xDC00};
    RegistryKey& strange = tree.root.addChild(tree.nextId++, u"Str\"ange " + std::u16string(1, 0x00FC));
    strange.setValue({odd, REG_SZ, odd, 0});
    strange.setValue({u"Number", REG_DWORD, u"", 4294967295u});
    tree.root.setValue({u"RootValue", REG_DWORD, u"", 0});
    return tree;
}

void expectSameKey(const RegistryKey& a, const RegistryKey& b)
{
    EXPECT_EQ(a.id(), b.id());
    EXPECT_EQ(a.name(), b.name());
    ASSERT_EQ(a.values().size(), b.values().size());
    for (size_t i = 0; i < a.values().size(); ++i) {
        EXPECT_EQ(a.values()[i].name, b.values()[i].name);
        EXPECT_EQ(a.values()[i].type, b.values()[i].type);
        EXPECT_EQ(a.values()[i].text, b.values()[i].text);
        EXPECT_EQ(a.values()[i].number, b.values()[i].number);
    }
    ASSERT_EQ(a.childCount(), b.childCount());
    for (size_t i = 0; i < a.childCount(); ++i)
        expectSameKey(*a.childAt(i), *b.childAt(i));
}

} // namespace

TEST(HiveFormat, WriteThenReadGivesTheSameTree)
{
    const HiveTree tree = sampleTree();
    const std::string text = HiveFormat::write(tree, "HKEY_CLASSES_ROOT");
    HiveTree back;
    std::string error;
    ASSERT_TRUE(HiveFormat::read(text, "HKEY_CLASSES_ROOT", back, error)) << error << "\n" << text;
    EXPECT_EQ(tree.nextId, back.nextId);
    expectSameKey(tree.root, back.root);
    EXPECT_EQ(text, HiveFormat::write(back, "HKEY_CLASSES_ROOT"));
    // Unpaired surrogates and control characters are escaped, the rest stays readable UTF-8.
    EXPECT_NE(std::string::npos, text.find(R"("q\"\\\n\r\t\u0001\u007F)"
                                           "\xC3\xA9\xF0\x9F\x8E\xB5"
                                           R"(\uD800x\uDC00")"))
        << text;
}

TEST(HiveFormat, RefusesDamagedText)
{
    const std::string good = HiveFormat::write(sampleTree(), "HKEY_CLASSES_ROOT");
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        const size_t at = text.find(from);
        EXPECT_NE(std::string::npos, at) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    struct Case
    {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"empty", ""},
        {"cut inside the end line", good.substr(0, good.size() - 2)},
        {"cut before the end line", good.substr(0, good.size() - 4)},
        {"cut in the middle of a line", good.substr(0, good.size() / 2)},
        {"cut after the header", good.substr(0, good.find('\n') + 1)},
        {"other hive", replaced("hive HKEY_CLASSES_ROOT", "hive HKEY_CURRENT_USER")},
        {"other format", replaced("LX62 registry hive 1", "LX62 registry hive 2")},
        {"text after the end", good + "key 9 \"X\"\n"},
        {"child before parent", replaced("key 1 \"CLSID\"\n", "")},
        {"duplicate key", replaced("key 1 \"CLSID\"\n", "key 1 \"CLSID\"\nkey 4 \"clsid\"\n")},
        {"duplicate id", replaced("key 3 ", "key 2 ")},
        {"id not below next-id", replaced("next-id 5", "next-id 4")},
        {"duplicate value",
         replaced("  value \"ThreadingModel\"", "  value \"\" sz \"a\"\n  value \"ThreadingModel\"")},
        {"unknown escape", replaced("\"Both\"", "\"Bo\\qth\"")},
        {"short \\u escape", replaced("\"Both\"", "\"Both\\u12\"")},
        {"unclosed text", replaced("\"Both\"", "\"Both")},
        {"invalid UTF-8", replaced("\"Both\"", "\"Bo\xC3\x28th\"")},
        {"raw control character", replaced("\"Both\"", "\"Bo\x01th\"")},
        {"dword too large", replaced("dword 4294967295", "dword 4294967296")},
        {"unknown type", replaced("dword 4294967295", "qword 1")},
        {"empty path part", replaced("\"CLSID\\\\{85FE", "\"CLSID\\\\\\\\{85FE")},
        {"carriage return line end", replaced("end\n", "end\r\n")},
    };
    for (const auto& c : cases) {
        HiveTree tree;
        std::string error;
        EXPECT_FALSE(HiveFormat::read(c.text, "HKEY_CLASSES_ROOT", tree, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}
