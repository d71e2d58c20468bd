// The morph-data library over a folder the test makes: listing, order, bounds and name search.
#include "plugins/channelstrip/library/VLRD_Library.h"
#include "plugins/channelstrip/chunks/ChStripChunkFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using namespace lx62::chstrip;
namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> block()
{
    std::vector<uint8_t> bytes(kMorphBlockSize, 0);
    writeMorphBlock(kBasicMorphTable, bytes.data(), kMorphBlockSize);
    return bytes;
}

void writeFile(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class FakeDevice : public VLRD_Device
{
public:
    void readMorphName(char buffer[256]) override { std::strncpy(buffer, name.c_str(), 255); }
    void readMorphId(uint8_t buffer[4]) override { std::memcpy(buffer, id, 4); }
    int sendMorphData(const char* sentName, const uint8_t*, int size) override
    {
        sent = sentName;
        return size == kMorphBlockSize ? 0 : 1;
    }
    std::string name;
    uint8_t id[4] = {};
    std::string sent;
};

class VLRD_LibraryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("lx62_vlrd_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        writeFile(folder / "01 Basic.vld", block());
        writeFile(folder / "01 Basic 2.vld", block());
        writeFile(folder / "Warm.VLD", block());
        writeFile(folder / "a.b.vld", block());
        writeFile(folder / "old.vld.bak", block());
        writeFile(folder / "huge.vld", std::vector<uint8_t>(kMaxMorphFileSize + 1, 'V'));
        writeFile(folder / "empty.vld", {});
        writeFile(folder / "Sub" / "b.vld", block());
        writeFile(folder / "Sub" / "A.vld", block());
        writeFile(folder / "Sub" / "a.vld", block());
        writeFile(folder / "Sub" / "Deep" / "deep.vld", block());
        manager = std::make_unique<VLRD_Manager>(&device, std::make_unique<VLRD_FolderCollection>(folder));
        manager->load();
    }
    void TearDown() override { fs::remove_all(folder); }

    std::vector<std::string> flatNames()
    {
        std::vector<std::string> names;
        for (const VLRD_Select& row : manager->getFlatList())
            names.push_back(std::string(size_t(row.depth), '>') + row.entry->getName());
        return names;
    }

    fs::path folder;
    FakeDevice device;
    std::unique_ptr<VLRD_Manager> manager;
};

TEST_F(VLRD_LibraryTest, ListsSortedFoldersFirstWithinBounds)
{
    // The empty file counts as a folder (no data); the oversized one and .bak are not listed.
    const std::vector<std::string> collapsed = {"empty", "Sub", "01 Basic", "01 Basic 2", "a.b", "Warm"};
    EXPECT_EQ(collapsed, flatNames());
    VLRD_Data* sub = manager->getFlatList()[1].entry;
    sub->setExpanded(1);
    manager->rebuildFlatList();
    // A second-level folder is not scanned; case-only differences have a fixed order.
    const std::vector<std::string> expanded = {"empty",    "Sub",        ">A",  ">a",  ">b",
                                               "01 Basic", "01 Basic 2", "a.b", "Warm"};
    EXPECT_EQ(expanded, flatNames());
    manager->collapseTree();
    manager->rebuildFlatList();
    EXPECT_EQ(collapsed, flatNames());
}

TEST_F(VLRD_LibraryTest, FindsNamesExactlyFirst)
{
    EXPECT_EQ(nullptr, manager->findByName("warm"));
    ASSERT_NE(nullptr, manager->findByName("Warm"));
    EXPECT_EQ("A", manager->findByName("A")->getName());
    EXPECT_EQ("a", manager->findByName("a")->getName());
    // The device holds "01 Basic": that file, not "01 Basic 2" which merely begins with it.
    device.name = "01 Basic";
    ASSERT_NE(nullptr, manager->findDeviceEntry());
    EXPECT_EQ("01 Basic", manager->findDeviceEntry()->getName());
    // The same name with another morph id is other morph data.
    std::memcpy(device.id, "0001", 4);
    EXPECT_EQ(nullptr, manager->findDeviceEntry());
    std::memset(device.id, 0, 4);
    device.name = "";
    EXPECT_EQ(nullptr, manager->findDeviceEntry());
    device.name = "01 Bas";
    EXPECT_EQ(nullptr, manager->findDeviceEntry());
    EXPECT_EQ("01 Basic", manager->findByNamePrefix("01 Bas", 6, manager->topLevel())->getName());
}

TEST_F(VLRD_LibraryTest, SendsAChosenFileAndMissingFolderIsEmpty)
{
    VLRD_Data* basic = manager->findByName("01 Basic");
    ASSERT_NE(nullptr, basic);
    EXPECT_EQ(
        0, manager->sendToDevice(basic->getName().c_str(), basic->getData().data(), int(basic->getSize())));
    EXPECT_EQ("01 Basic", device.sent);

    VLRD_Manager none(nullptr, std::make_unique<VLRD_FolderCollection>(folder / "missing"));
    none.load();
    EXPECT_TRUE(none.getFlatList().empty());
    EXPECT_EQ(4, none.sendToDevice("x", basic->getData().data(), 512));
}

// Files the library cannot or must not read are left out, each with its reason; what can be read
// is listed as before.
TEST_F(VLRD_LibraryTest, LeavesOutWhatItCannotReadAndSaysWhy)
{
    writeFile(folder / "locked.vld", block());
    fs::permissions(folder / "locked.vld", fs::perms::none);
    ASSERT_EQ(0, ::mkfifo((folder / "pipe.vld").c_str(), 0600));
    fs::create_symlink(folder / "nowhere.vld", folder / "dangling.vld");
    fs::create_symlink("/dev/zero", folder / "zero.vld");
    writeFile(folder / "Closed" / "inside.vld", block());
    fs::permissions(folder / "Closed", fs::perms::none);
    manager->load();
    fs::permissions(folder / "Closed", fs::perms::owner_all);

    struct Case
    {
        const char* file;
        const char* reason; // part of the message
    };
    // Root reads through permissions: the locked file and folder count only for other users.
    const bool permissionsHold = ::geteuid() != 0;
    std::vector<Case> cases = {
        {"huge.vld", "4097 bytes, too large for morph data"},
        {"pipe.vld", "not a file that can be read"},
        {"dangling.vld", "not a file that can be read"},
        {"zero.vld", "not a file that can be read"},
    };
    if (permissionsHold) {
        cases.push_back({"locked.vld", "the file cannot be opened for reading"});
        cases.push_back({"Closed", "the folder cannot be read"});
    }
    const std::vector<std::string>& refusals = manager->getRefusals();
    for (const Case& c : cases) {
        const std::string head = std::string("\"") + c.file + "\": ";
        const bool found = std::any_of(refusals.begin(), refusals.end(), [&](const std::string& line) {
            return line.rfind(head, 0) == 0 && line.find(c.reason) != std::string::npos;
        });
        EXPECT_TRUE(found) << c.file;
    }
    EXPECT_EQ(cases.size(), refusals.size());
    // The readable rest is listed as ever.
    EXPECT_NE(nullptr, manager->findByName("01 Basic"));
    EXPECT_NE(nullptr, manager->findByName("b"));
    for (const char* absent : {"huge", "pipe", "dangling", "zero"})
        EXPECT_EQ(nullptr, manager->findByName(absent)) << absent;
    if (permissionsHold) {
        EXPECT_EQ(nullptr, manager->findByName("locked"));
        EXPECT_EQ(nullptr, manager->findByName("inside"));
    }
}

TEST(VLRD_LibraryFolder, FollowsTheXdgDocumentsFolder)
{
    ::setenv("XDG_DOCUMENTS_DIR", "/tmp/docs", 1);
    EXPECT_EQ(fs::path("/tmp/docs/Zelvane/VLRD"), libraryFolder());
    ::unsetenv("XDG_DOCUMENTS_DIR");
    ::setenv("HOME", "/home/user", 1);
    EXPECT_EQ(fs::path("/home/user/Documents/Zelvane/VLRD"), libraryFolder());
}

// The project's own fixture "01 Basic.vld" is the strip's first morph data.
TEST(VLRD_LibraryFixture, BasicFileCarriesTheInitialTable)
{
    std::ifstream in(LX62_CHSTRIP_FIXTURES "/01 Basic.vld", std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    ASSERT_EQ(size_t(kMorphBlockSize), bytes.size());
    int16_t table[kMorphTableSize];
    std::fill(table, table + kMorphTableSize, int16_t(-1));
    ASSERT_TRUE(readMorphBlock(bytes.data(), kMorphBlockSize, table));
    EXPECT_EQ(0, std::memcmp(table, kBasicMorphTable, sizeof table));
}

} // namespace
