// The skin container as the packer writes it and the host reads it.
#include "extension/tools/KrfWriter.h"
#include "standins/dawhost/KrfArchive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using lx62::dawhost::KrfArchive;
using lx62::extension::krf::KrfWriter;

uint32_t u32At(const std::vector<uint8_t>& bytes, size_t at)
{
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

std::vector<uint8_t> bytesOf(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

TEST(KrfWriter, LaysOutHeaderDataDirectoryAndTrailer)
{
    KrfWriter writer;
    // Four bytes do not shrink: stored. A repetitive text does: compressed.
    ASSERT_TRUE(writer.add("a.png", {1, 2, 3, 4}));
    const std::string xml(2000, 'x');
    ASSERT_TRUE(writer.add("skin.xml", bytesOf(xml)));
    const std::vector<uint8_t> file = writer.finish();

    const std::string header = "Korvat Resource File\r\n";
    ASSERT_GT(file.size(), header.size() + 48);
    EXPECT_EQ(0, std::memcmp(file.data(), header.data(), header.size()));
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 4}), std::vector<uint8_t>(file.begin() + 22, file.begin() + 26));

    const size_t trailer = file.size() - 48;
    EXPECT_EQ(0, std::memcmp(&file[trailer + 44], "KRF2", 4));
    EXPECT_EQ(48u, u32At(file, trailer + 40));
    EXPECT_EQ(2u, u32At(file, trailer + 36));
    for (size_t i = 0; i < 32; ++i) {
        EXPECT_TRUE(std::isxdigit(file[trailer + i]) && !std::islower(file[trailer + i])) << i;
    }
    const uint32_t directorySize = u32At(file, trailer + 32);
    size_t at = trailer - directorySize;
    // Stored item: flags, offset, size, name.
    EXPECT_EQ(2u, u32At(file, at));
    EXPECT_EQ(22u, u32At(file, at + 4));
    EXPECT_EQ(4u, u32At(file, at + 8));
    EXPECT_STREQ("a.png", reinterpret_cast<const char*>(&file[at + 12]));
    at += 12 + 6;
    // Compressed item: flags, offset, stored size, size unpacked, name.
    EXPECT_EQ(6u, u32At(file, at));
    EXPECT_EQ(26u, u32At(file, at + 4));
    EXPECT_LT(u32At(file, at + 8), 2000u);
    EXPECT_EQ(2000u, u32At(file, at + 12));
    EXPECT_STREQ("skin.xml", reinterpret_cast<const char*>(&file[at + 16]));
    EXPECT_EQ(trailer, at + 16 + 9);

    // The host reads back what went in; the same items give the same file.
    KrfArchive archive;
    std::string error;
    ASSERT_TRUE(archive.read(file, error)) << error;
    ASSERT_EQ(2u, archive.getItems().size());
    EXPECT_EQ(bytesOf(xml), archive.find("skin.xml")->data);
    EXPECT_EQ(6u, archive.find("skin.xml")->flags);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&file[trailer]), 32), archive.getId());
    KrfWriter again;
    again.add("a.png", {1, 2, 3, 4});
    again.add("skin.xml", bytesOf(xml));
    EXPECT_EQ(file, again.finish());
}

TEST(KrfWriter, RefusesEmptyAndRepeatedNames)
{
    KrfWriter writer;
    EXPECT_FALSE(writer.add("", {1}));
    EXPECT_TRUE(writer.add("e.png", {1}));
    EXPECT_FALSE(writer.add("e.png", {2}));
    EXPECT_FALSE(writer.add(std::string("a\0b", 3), {1}));
    EXPECT_EQ(1u, writer.itemCount());
}

TEST(KrfArchive, RefusesDamagedContainersAndKeepsNothing)
{
    KrfWriter writer;
    writer.add("a.png", {1, 2, 3, 4});
    writer.add("skin.xml", bytesOf(std::string(500, 'y')));
    const std::vector<uint8_t> good = writer.finish();
    const size_t trailer = good.size() - 48;
    const uint32_t directorySize = u32At(good, trailer + 32);
    const size_t directory = trailer - directorySize;

    struct Damage
    {
        const char* what;
        size_t at;
        uint8_t value;
    };
    const Damage damages[] = {
        {"header", 0, 'k'},
        {"magic", trailer + 47, '3'},
        {"trailer size", trailer + 40, 47},
        {"id digit", trailer + 3, 'g'},
        {"directory size", trailer + 35, 0x7F},
        {"item count", trailer + 36, 3},
        {"flags", directory, 4},
        {"offset beyond the data", directory + 7, 0x10},
        {"stored size beyond the data", directory + 10, 0x10},
        {"unpacked size", directory + 18 + 12, 0x33},
        {"compressed data", 26 + 3, 0x00},
    };
    for (const Damage& damage : damages) {
        std::vector<uint8_t> bad = good;
        bad[damage.at] = damage.value;
        KrfArchive archive;
        std::string error;
        EXPECT_FALSE(archive.read(bad, error)) << damage.what;
        EXPECT_TRUE(archive.getItems().empty()) << damage.what;
        EXPECT_FALSE(error.empty()) << damage.what;
    }
    for (size_t cut : {size_t{0}, size_t{10}, good.size() / 2, good.size() - 1}) {
        KrfArchive archive;
        std::string error;
        EXPECT_FALSE(archive.read(std::vector<uint8_t>(good.begin(), good.begin() + cut), error)) << cut;
    }
}

} // namespace
