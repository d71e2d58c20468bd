// A fresh, empty registry folder for each test, and small helpers over the Windows-shaped calls.
#pragma once

#include "platform/registry/Registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace lx62::registry::testing {

class RegistryFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* work = std::getenv("LX62_TEST_WORK");
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ =
            std::filesystem::path(work && *work ? work : std::filesystem::temp_directory_path().string()) /
            (std::string("registry-") + info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        ::setenv("LX62_REGISTRY_DIR", (root_ / "registry").c_str(), 1);
    }

    void TearDown() override { std::filesystem::remove_all(root_); }

    std::filesystem::path hivePath(const char* hive) const
    {
        return root_ / "registry" / (std::string(hive) + ".reg");
    }

    static std::string readFile(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    static void writeFile(const std::filesystem::path& path, const std::string& bytes)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }

    static HKEY create(HKEY parent, const char16_t* path, DWORD* disposition = nullptr)
    {
        HKEY key = nullptr;
        EXPECT_EQ(ERROR_SUCCESS,
                  RegCreateKeyExW(parent, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, disposition));
        return key;
    }

    static LONG setString(HKEY key, const char16_t* name, std::u16string_view text)
    {
        return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.data()),
                              static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
    }

    static LONG setNumber(HKEY key, const char16_t* name, DWORD number)
    {
        return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
    }

    static std::u16string getString(HKEY key, const char16_t* name)
    {
        char16_t buffer[1024];
        DWORD size = sizeof buffer;
        DWORD type = 0;
        const LONG rc = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
        if (rc != ERROR_SUCCESS) {
            ADD_FAILURE() << "RegQueryValueExW answered " << rc;
            return {};
        }
        EXPECT_EQ(REG_SZ, type);
        return std::u16string(buffer, size / sizeof(char16_t) - 1);
    }

    std::filesystem::path root_;
};

} // namespace lx62::registry::testing
