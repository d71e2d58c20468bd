#include "platform/file/tests/FileSizeLimit.h"
#include "platform/registry/tests/RegistryFixture.h"

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>
#include <vector>

using lx62::file::testing::FileSizeLimit;
using lx62::registry::testing::RegistryFixture;

namespace {

std::vector<std::u16string> subkeys(HKEY key)
{
    std::vector<std::u16string> names;
    char16_t name[256];
    LONG rc = ERROR_SUCCESS;
    for (DWORD i = 0; (rc = RegEnumKeyW(key, i, name, 256)) == ERROR_SUCCESS; ++i)
        names.emplace_back(name);
    EXPECT_EQ(ERROR_NO_MORE_ITEMS, rc);
    return names;
}

// The server's recursive unregistration: delete the first subkey until none is left.
LONG deleteRecursively(HKEY parent, const char16_t* path)
{
    HKEY key = nullptr;
    LONG rc = RegOpenKeyExW(parent, path, 0, KEY_ALL_ACCESS, &key);
    if (rc != ERROR_SUCCESS)
        return rc;
    char16_t name[256];
    while ((rc = RegEnumKeyW(key, 0, name, 256)) == ERROR_SUCCESS) {
        if ((rc = deleteRecursively(key, name)) != ERROR_SUCCESS)
            break;
    }
    if (rc == ERROR_NO_MORE_ITEMS || rc == ERROR_KEY_DELETED)
        rc = RegDeleteKeyW(parent, path);
    RegCloseKey(key);
    return rc;
}

} // namespace

TEST_F(RegistryFixture, CreateMakesEveryLevelAndReopensWithoutCase)
{
    DWORD disposition = 0;
    HKEY key = create(HKEY_CURRENT_USER, u"Software\\Zelvane\\Panorel LX62", &disposition);
    EXPECT_EQ(REG_CREATED_NEW_KEY, disposition);
    RegCloseKey(key);

    key = create(HKEY_CURRENT_USER, u"SOFTWARE\\zelvane\\PANOREL lx62\\", &disposition);
    EXPECT_EQ(REG_OPENED_EXISTING_KEY, disposition);
    RegCloseKey(key);

    HKEY opened = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, u"software\\ZELVANE", 0, KEY_READ, &opened));
    EXPECT_EQ(std::vector<std::u16string>{u"Panorel LX62"}, subkeys(opened));
    RegCloseKey(opened);

    EXPECT_EQ(ERROR_FILE_NOT_FOUND,
              RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Other", 0, KEY_READ, &opened));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software", 0, KEY_READ, &opened));
}

TEST_F(RegistryFixture, StringValueFollowsTheSizeProtocol)
{
    HKEY key = create(HKEY_CLASSES_ROOT, u"CLSID\\{85FE3FEF-8D4D-4A4D-9681-13C9A0266450}");
    ASSERT_EQ(ERROR_SUCCESS, setString(key, nullptr, u"Parmlink"));

    DWORD type = 0;
    DWORD size = 0;
    ASSERT_EQ(ERROR_SUCCESS, RegQueryValueExW(key, u"", nullptr, &type, nullptr, &size));
    EXPECT_EQ(REG_SZ, type);
    EXPECT_EQ(18u, size); // eight characters and the terminator

    char16_t small[4] = {u'x', u'x', u'x', u'x'};
    size = sizeof small;
    EXPECT_EQ(ERROR_MORE_DATA,
              RegQueryValueExW(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(small), &size));
    EXPECT_EQ(18u, size);

    char16_t exact[9];
    size = sizeof exact;
    ASSERT_EQ(ERROR_SUCCESS,
              RegQueryValueExW(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(exact), &size));
    EXPECT_EQ(18u, size);
    EXPECT_EQ(std::u16string(u"Parmlink"), std::u16string(exact));

    EXPECT_EQ(ERROR_INVALID_PARAMETER,
              RegQueryValueExW(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(exact), nullptr));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegQueryValueExW(key, u"Missing", nullptr, nullptr, nullptr, &size));
    RegCloseKey(key);
}

TEST_F(RegistryFixture, StringWithoutTerminatorOrWithTextAfterItReadsBackTerminatedOnce)
{
    HKEY key = create(HKEY_CURRENT_USER, u"Strings");
    const std::u16string noTerminator = u"Both";
    ASSERT_EQ(ERROR_SUCCESS,
              RegSetValueExW(key, u"A", 0, REG_SZ, reinterpret_cast<const BYTE*>(noTerminator.data()),
                             static_cast<DWORD>(noTerminator.size() * 2)));
    EXPECT_EQ(u"Both", getString(key, u"A"));

    const char16_t twoTexts[] = u"first\0second";
    ASSERT_EQ(ERROR_SUCCESS,
              RegSetValueExW(key, u"B", 0, REG_SZ, reinterpret_cast<const BYTE*>(twoTexts), sizeof twoTexts));
    EXPECT_EQ(u"first", getString(key, u"B"));

    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, u"C", 0, REG_SZ, nullptr, 0));
    EXPECT_EQ(u"", getString(key, u"C"));
    EXPECT_EQ(ERROR_INVALID_PARAMETER, RegSetValueExW(key, u"D", 0, REG_SZ, nullptr, 4));
    RegCloseKey(key);
}

TEST_F(RegistryFixture, NumberValuesAndUnsupportedTypes)
{
    HKEY key = create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Zelvane\\Zelvane Korvat USB Driver");
    ASSERT_EQ(ERROR_SUCCESS, setNumber(key, u"Version", 0xFFFFFFFEu));

    DWORD number = 0;
    DWORD size = sizeof number;
    DWORD type = 0;
    ASSERT_EQ(ERROR_SUCCESS,
              RegQueryValueExW(key, u"version", nullptr, &type, reinterpret_cast<BYTE*>(&number), &size));
    EXPECT_EQ(REG_DWORD, type);
    EXPECT_EQ(4u, size);
    EXPECT_EQ(0xFFFFFFFEu, number);

    const uint16_t shortNumber = 1;
    EXPECT_EQ(ERROR_INVALID_PARAMETER,
              RegSetValueExW(key, u"Short", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&shortNumber), 2));
    EXPECT_EQ(ERROR_INVALID_PARAMETER,
              RegSetValueExW(key, u"Binary", 0, 3, reinterpret_cast<const BYTE*>(&number), 4));

    // Setting again under another spelling replaces the value; the type may change.
    ASSERT_EQ(ERROR_SUCCESS, setString(key, u"VERSION", u"2.1.1"));
    EXPECT_EQ(u"2.1.1", getString(key, u"Version"));
    RegCloseKey(key);
}

TEST_F(RegistryFixture, EnumeratesSubkeysInNameOrderAndChecksBufferSizes)
{
    HKEY key = create(HKEY_CLASSES_ROOT, u"CLSID");
    for (const char16_t* name : {u"b", u"A", u"c", u"InprocServer32"})
        RegCloseKey(create(key, name));
    EXPECT_EQ((std::vector<std::u16string>{u"A", u"b", u"c", u"InprocServer32"}), subkeys(key));

    char16_t name[32];
    EXPECT_EQ(ERROR_MORE_DATA, RegEnumKeyW(key, 3, name, 14)); // 14 characters and the terminator do not fit
    EXPECT_EQ(ERROR_SUCCESS, RegEnumKeyW(key, 3, name, 15));

    DWORD length = 32;
    ASSERT_EQ(ERROR_SUCCESS, RegEnumKeyExW(key, 3, name, &length, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(14u, length);
    length = 5;
    EXPECT_EQ(ERROR_MORE_DATA, RegEnumKeyExW(key, 3, name, &length, nullptr, nullptr, nullptr, nullptr));
    length = 32;
    EXPECT_EQ(ERROR_NO_MORE_ITEMS, RegEnumKeyExW(key, 4, name, &length, nullptr, nullptr, nullptr, nullptr));
    RegCloseKey(key);
}

TEST_F(RegistryFixture, EnumeratesValuesInTheOrderTheyWereSet)
{
    HKEY key = create(HKEY_CLASSES_ROOT, u"Values");
    ASSERT_EQ(ERROR_SUCCESS, setString(key, u"ThreadingModel", u"Both"));
    ASSERT_EQ(ERROR_SUCCESS, setString(key, nullptr, u"/lib/x.so"));
    ASSERT_EQ(ERROR_SUCCESS, setNumber(key, u"Count", 7));

    struct Expected
    {
        std::u16string name;
        DWORD type;
        DWORD size;
    };
    const Expected expected[] = {
        {u"ThreadingModel", REG_SZ, 10}, {u"", REG_SZ, 20}, {u"Count", REG_DWORD, 4}};
    for (DWORD i = 0; i < 3; ++i) {
        char16_t name[64];
        DWORD nameSize = 64;
        DWORD type = 0;
        BYTE data[64];
        DWORD size = sizeof data;
        ASSERT_EQ(ERROR_SUCCESS, RegEnumValueW(key, i, name, &nameSize, nullptr, &type, data, &size)) << i;
        EXPECT_EQ(expected[i].name, std::u16string(name, nameSize));
        EXPECT_EQ(expected[i].type, type);
        EXPECT_EQ(expected[i].size, size);
    }
    char16_t name[64];
    DWORD nameSize = 3;
    EXPECT_EQ(ERROR_MORE_DATA, RegEnumValueW(key, 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr));
    nameSize = 64;
    DWORD size = 2;
    BYTE data[2];
    EXPECT_EQ(ERROR_MORE_DATA, RegEnumValueW(key, 0, name, &nameSize, nullptr, nullptr, data, &size));
    EXPECT_EQ(10u, size);
    nameSize = 64;
    EXPECT_EQ(ERROR_NO_MORE_ITEMS,
              RegEnumValueW(key, 3, name, &nameSize, nullptr, nullptr, nullptr, nullptr));

    EXPECT_EQ(ERROR_SUCCESS, RegDeleteValueW(key, u"threadingmodel"));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegDeleteValueW(key, u"ThreadingModel"));
    nameSize = 64;
    ASSERT_EQ(ERROR_SUCCESS, RegEnumValueW(key, 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(0u, nameSize);
    RegCloseKey(key);
}

TEST_F(RegistryFixture, DeleteKeyRefusesAKeyWithSubkeys)
{
    RegCloseKey(create(HKEY_CLASSES_ROOT, u"CLSID\\{X}\\InprocServer32"));
    EXPECT_EQ(ERROR_ACCESS_DENIED, RegDeleteKeyW(HKEY_CLASSES_ROOT, u"CLSID\\{X}"));
    EXPECT_EQ(ERROR_SUCCESS, RegDeleteKeyW(HKEY_CLASSES_ROOT, u"clsid\\{x}\\inprocserver32"));
    EXPECT_EQ(ERROR_SUCCESS, RegDeleteKeyW(HKEY_CLASSES_ROOT, u"CLSID\\{X}"));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegDeleteKeyW(HKEY_CLASSES_ROOT, u"CLSID\\{X}"));
    EXPECT_EQ(ERROR_ACCESS_DENIED, RegDeleteKeyW(HKEY_CLASSES_ROOT, nullptr));
}

TEST_F(RegistryFixture, DeleteTreeRemovesEverythingBelow)
{
    HKEY key = create(HKEY_CLASSES_ROOT, u"CLSID\\{Y}\\InprocServer32\\Deeper");
    RegCloseKey(key);
    key = create(HKEY_CLASSES_ROOT, u"CLSID\\{Y}");
    ASSERT_EQ(ERROR_SUCCESS, setString(key, nullptr, u"Y"));
    RegCloseKey(create(HKEY_CLASSES_ROOT, u"CLSID\\{Z}"));

    ASSERT_EQ(ERROR_SUCCESS, RegDeleteTreeW(key, nullptr)); // empties the key, keeps it
    EXPECT_TRUE(subkeys(key).empty());
    DWORD size = 0;
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegQueryValueExW(key, nullptr, nullptr, nullptr, nullptr, &size));
    RegCloseKey(key);

    RegCloseKey(create(HKEY_CLASSES_ROOT, u"CLSID\\{Y}\\A\\B"));
    ASSERT_EQ(ERROR_SUCCESS, RegDeleteTreeW(HKEY_CLASSES_ROOT, u"CLSID\\{Y}"));
    HKEY clsid = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CLASSES_ROOT, u"CLSID", 0, KEY_READ, &clsid));
    EXPECT_EQ(std::vector<std::u16string>{u"{Z}"}, subkeys(clsid));
    RegCloseKey(clsid);
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegDeleteTreeW(HKEY_CLASSES_ROOT, u"CLSID\\{Y}"));
}

TEST_F(RegistryFixture, RecursiveDeletionByFirstSubkeyEmptiesTheTree)
{
    for (const char16_t* path : {u"CLSID\\{R}\\InprocServer32", u"CLSID\\{R}\\A\\B\\C", u"CLSID\\{R}\\A\\D"})
        RegCloseKey(create(HKEY_CLASSES_ROOT, path));
    RegCloseKey(create(HKEY_CLASSES_ROOT, u"CLSID\\{Keep}"));

    EXPECT_EQ(ERROR_SUCCESS, deleteRecursively(HKEY_CLASSES_ROOT, u"CLSID\\{R}"));
    HKEY clsid = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CLASSES_ROOT, u"CLSID", 0, KEY_READ, &clsid));
    EXPECT_EQ(std::vector<std::u16string>{u"{Keep}"}, subkeys(clsid));
    RegCloseKey(clsid);
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, deleteRecursively(HKEY_CLASSES_ROOT, u"CLSID\\{R}"));
}

TEST_F(RegistryFixture, HandleToADeletedKeyAnswersKeyDeletedEvenAfterTheNameIsReused)
{
    HKEY key = create(HKEY_CURRENT_USER, u"Gone");
    ASSERT_EQ(ERROR_SUCCESS, RegDeleteKeyW(HKEY_CURRENT_USER, u"Gone"));

    DWORD size = 0;
    char16_t name[16];
    HKEY child = nullptr;
    EXPECT_EQ(ERROR_KEY_DELETED, RegQueryValueExW(key, nullptr, nullptr, nullptr, nullptr, &size));
    EXPECT_EQ(ERROR_KEY_DELETED, setString(key, u"x", u"y"));
    EXPECT_EQ(ERROR_KEY_DELETED, RegEnumKeyW(key, 0, name, 16));
    EXPECT_EQ(ERROR_KEY_DELETED,
              RegCreateKeyExW(key, u"Child", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &child, nullptr));

    RegCloseKey(create(HKEY_CURRENT_USER, u"Gone"));
    EXPECT_EQ(ERROR_KEY_DELETED, RegEnumKeyW(key, 0, name, 16));
    EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(key));
    EXPECT_EQ(ERROR_INVALID_HANDLE, RegCloseKey(key));
    EXPECT_EQ(ERROR_INVALID_HANDLE, RegEnumKeyW(key, 0, name, 16));
    EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(HKEY_CURRENT_USER));
}

TEST_F(RegistryFixture, AccessRightsOfTheHandleAreChecked)
{
    RegCloseKey(create(HKEY_CURRENT_USER, u"Rights"));
    HKEY readOnly = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, u"Rights", 0, KEY_READ, &readOnly));
    EXPECT_EQ(ERROR_ACCESS_DENIED, setString(readOnly, u"x", u"y"));
    EXPECT_EQ(ERROR_ACCESS_DENIED, RegDeleteValueW(readOnly, u"x"));
    HKEY child = nullptr;
    EXPECT_EQ(ERROR_ACCESS_DENIED,
              RegCreateKeyExW(readOnly, u"Child", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &child, nullptr));
    RegCloseKey(readOnly);

    HKEY writeOnly = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, u"Rights", 0, KEY_SET_VALUE, &writeOnly));
    EXPECT_EQ(ERROR_SUCCESS, setString(writeOnly, u"x", u"y"));
    DWORD size = 0;
    EXPECT_EQ(ERROR_ACCESS_DENIED, RegQueryValueExW(writeOnly, u"x", nullptr, nullptr, nullptr, &size));
    RegCloseKey(writeOnly);

    HKEY generic = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, u"Rights", 0, GENERIC_READ, &generic));
    EXPECT_EQ(u"y", getString(generic, u"x"));
    RegCloseKey(generic);
}

TEST_F(RegistryFixture, MalformedPathsAreRefused)
{
    HKEY key = nullptr;
    struct Case
    {
        std::u16string path;
        LONG expected;
    };
    const Case cases[] = {
        {u"\\Leading", ERROR_BAD_PATHNAME},
        {u"Double\\\\Separator", ERROR_BAD_PATHNAME},
        {std::u16string(256, u'n'), ERROR_INVALID_PARAMETER},
        {std::u16string(255, u'n'), ERROR_SUCCESS},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, RegCreateKeyExW(HKEY_CURRENT_USER, c.path.c_str(), 0, nullptr, 0,
                                              KEY_ALL_ACCESS, nullptr, &key, nullptr))
            << c.path.size();
        if (c.expected == ERROR_SUCCESS)
            RegCloseKey(key);
    }
    EXPECT_EQ(ERROR_INVALID_PARAMETER, RegCreateKeyExW(HKEY_CURRENT_USER, u"x", 0, nullptr, 0, KEY_ALL_ACCESS,
                                                       nullptr, nullptr, nullptr));
    EXPECT_EQ(ERROR_INVALID_HANDLE,
              RegOpenKeyExW(reinterpret_cast<HKEY>(uintptr_t{0x12345}), u"x", 0, KEY_READ, &key));
}

TEST_F(RegistryFixture, HivesAreSeparateFilesThatOnlyTheUserCanRead)
{
    HKEY key = create(HKEY_CURRENT_USER, u"Software\\Zelvane");
    ASSERT_EQ(ERROR_SUCCESS, setString(key, u"Quote\"Back\\slash", u"line\nbreak \u00e9\U0001F3B5"));
    RegCloseKey(key);

    const std::string text = readFile(hivePath("HKEY_CURRENT_USER"));
    EXPECT_NE(std::string::npos, text.find("key 2 \"Software\\\\Zelvane\"")) << text;
    EXPECT_NE(std::string::npos,
              text.find("value \"Quote\\\"Back\\\\slash\" sz \"line\\nbreak \xC3\xA9\xF0\x9F\x8E\xB5\""))
        << text;
    EXPECT_FALSE(std::filesystem::exists(hivePath("HKEY_LOCAL_MACHINE")));

    struct stat info
    {
    };
    ASSERT_EQ(0, ::stat(hivePath("HKEY_CURRENT_USER").c_str(), &info));
    EXPECT_EQ(0600u, info.st_mode & 0777);
    ASSERT_EQ(0, ::stat((root_ / "registry").c_str(), &info));
    EXPECT_EQ(0700u, info.st_mode & 0777);
}

TEST_F(RegistryFixture, ChangesMadeByAnotherWriterAreSeen)
{
    RegCloseKey(create(HKEY_LOCAL_MACHINE, u"Seen"));
    // Another process rewrites the file: the cached tree must not be used.
    std::string text = readFile(hivePath("HKEY_LOCAL_MACHINE"));
    const std::string from = "key 1 \"Seen\"\n";
    ASSERT_NE(std::string::npos, text.find(from));
    text.replace(text.find(from), from.size(), from + "  value \"Path\" sz \"/opt/zelvane/\"\n");
    writeFile(hivePath("HKEY_LOCAL_MACHINE"), text);

    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Seen", 0, KEY_READ, &key));
    EXPECT_EQ(u"/opt/zelvane/", getString(key, u"Path"));
    RegCloseKey(key);
}

TEST_F(RegistryFixture, DamagedFileIsReportedAndLeftUntouched)
{
    HKEY key = create(HKEY_CLASSES_ROOT, u"CLSID\\{85FE3FEF-8D4D-4A4D-9681-13C9A0266450}\\InprocServer32");
    ASSERT_EQ(ERROR_SUCCESS, setString(key, u"ThreadingModel", u"Both"));
    RegCloseKey(key);

    const auto path = hivePath("HKEY_CLASSES_ROOT");
    const std::string full = readFile(path);
    const std::string truncated = full.substr(0, full.size() - 10);
    writeFile(path, truncated);

    ::testing::internal::CaptureStderr();
    HKEY opened = nullptr;
    EXPECT_EQ(ERROR_BADDB, RegOpenKeyExW(HKEY_CLASSES_ROOT, u"CLSID", 0, KEY_READ, &opened));
    EXPECT_EQ(ERROR_BADDB, RegCreateKeyExW(HKEY_CLASSES_ROOT, u"New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                           &opened, nullptr));
    EXPECT_EQ(ERROR_BADDB, RegDeleteTreeW(HKEY_CLASSES_ROOT, u"CLSID"));
    const std::string message = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, message.find(path.string())) << message;
    EXPECT_NE(std::string::npos, message.find("damaged")) << message;
    EXPECT_EQ(truncated, readFile(path));

    // Other hives go on working, and the repaired file is taken up again.
    EXPECT_EQ(ERROR_SUCCESS, setString(HKEY_CURRENT_USER, u"Unaffected", u"yes"));
    writeFile(path, full);
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CLASSES_ROOT, u"CLSID", 0, KEY_READ, &opened));
    RegCloseKey(opened);
}

// A change that cannot be written (the disk is full) is refused and named; the hive on disk and
// what the registry answers stay as they were, and nothing is left beside the hive.
TEST_F(RegistryFixture, ChangeOnAFullDiskKeepsTheOldHiveAndSaysSo)
{
    HKEY key = create(HKEY_CURRENT_USER, u"Software\\Zelvane");
    ASSERT_EQ(ERROR_SUCCESS, setString(key, u"Kept", u"old"));
    const auto path = hivePath("HKEY_CURRENT_USER");
    const std::string old = readFile(path);
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(path.parent_path()))
        files.push_back(entry.path());

    ::testing::internal::CaptureStderr();
    {
        // Room for the old hive and the message (stderr is captured into a file), not the new value.
        const FileSizeLimit limit(old.size() + 16 * 1024);
        EXPECT_EQ(ERROR_CANTWRITE, setString(key, u"Kept", std::u16string(64 * 1024, u'n')));
    }
    const std::string message = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, message.find(path.string())) << message;
    EXPECT_EQ(old, readFile(path));
    EXPECT_EQ(u"old", getString(key, u"Kept"));
    std::vector<std::filesystem::path> after;
    for (const auto& entry : std::filesystem::directory_iterator(path.parent_path()))
        after.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(files, after);
    RegCloseKey(key);
}

TEST_F(RegistryFixture, FolderComesFromTheEnvironment)
{
    struct Case
    {
        const char* registryDir;
        const char* configHome;
        const char* home;
        std::string expected;
    };
    const Case cases[] = {
        {"/tmp/reg", "/cfg", "/home/u", "/tmp/reg"},
        {"", "/cfg", "/home/u", "/cfg/lx62/registry"},
        {nullptr, "relative", "/home/u", "/home/u/.config/lx62/registry"},
        {nullptr, nullptr, "/home/u", "/home/u/.config/lx62/registry"},
    };
    const auto set = [](const char* name, const char* value) {
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    };
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    const std::string savedConfig = oldConfig ? oldConfig : "";
    const char* oldHome = std::getenv("HOME");
    const std::string savedHome = oldHome ? oldHome : "";
    for (const auto& c : cases) {
        set("LX62_REGISTRY_DIR", c.registryDir);
        set("XDG_CONFIG_HOME", c.configHome);
        set("HOME", c.home);
        EXPECT_EQ(c.expected, lx62::registry::directory());
    }
    set("XDG_CONFIG_HOME", oldConfig ? savedConfig.c_str() : nullptr);
    set("HOME", oldHome ? savedHome.c_str() : nullptr);
}
