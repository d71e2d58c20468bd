// Activation end to end: self-registration into a temporary registry, creation by class id in
// a second process, the errors of activation, and unloading through DllCanUnloadNow.
#include "platform/com/Com.h"
#include "platform/com/ServerRegistration.h"
#include "platform/com/InprocServer.h"
#include "platform/com/tests/TestAdder.h"
#include "platform/registry/tests/RegistryFixture.h"
#include "platform/text/Text.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <dlfcn.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

using lx62::com::ComPtr;

namespace {

bool isLoaded(const char* path)
{
    void* handle = ::dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    if (!handle)
        return false;
    ::dlclose(handle);
    return true;
}

// Loads the server module only to call one of its registration exports.
HRESULT callRegistrationExport(const char* name)
{
    return lx62::com::callModuleExport(LX62_TEST_SERVER, name);
}

struct ProcessResult
{
    int exitCode = -1;
    std::string output;
};

// Runs a program with its stdout collected; killed when it takes longer than 30 s.
ProcessResult run(const std::vector<std::string>& arguments)
{
    ProcessResult result;
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned != 0) {
        ::close(pipeFds[0]);
        return result;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    char buffer[4096];
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd poller{pipeFds[0], POLLIN, 0};
        if (left.count() <= 0 || ::poll(&poller, 1, static_cast<int>(left.count())) <= 0) {
            ::kill(pid, SIGKILL);
            break;
        }
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        result.output.append(buffer, static_cast<size_t>(n));
    }
    ::close(pipeFds[0]);
    int status = 0;
    if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    return result;
}

std::string classIdText(REFCLSID clsid)
{
    return lx62::text::utf16ToUtf8(lx62::com::guidText(clsid));
}

class Activation : public lx62::registry::testing::RegistryFixture
{
protected:
    // Registers `clsid` by hand, with `modulePath` as its in-process server (null: no value).
    static void registerClass(REFCLSID clsid, const char* modulePath)
    {
        const std::u16string path = u"CLSID\\" + lx62::com::guidText(clsid) + u"\\InprocServer32";
        HKEY key = create(HKEY_CLASSES_ROOT, path.c_str());
        if (modulePath) {
            EXPECT_EQ(ERROR_SUCCESS, setString(key, nullptr, lx62::text::utf8ToUtf16(modulePath)));
        }
        RegCloseKey(key);
    }
};

} // namespace

TEST_F(Activation, RegisteredServerIsCreatedByClassIdInASecondProcess)
{
    ASSERT_EQ(S_OK, callRegistrationExport("DllRegisterServer"));
    ASSERT_EQ(S_OK, callRegistrationExport("DllRegisterServer")); // twice leaves the same keys
    ASSERT_FALSE(isLoaded(LX62_TEST_SERVER));

    const std::u16string classKey = u"CLSID\\" + lx62::com::guidText(CLSID_TestAdder);
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CLASSES_ROOT, classKey.c_str(), 0, KEY_READ, &key));
    EXPECT_EQ(u"TestAdder", getString(key, nullptr));
    RegCloseKey(key);
    ASSERT_EQ(ERROR_SUCCESS,
              RegOpenKeyExW(HKEY_CLASSES_ROOT, (classKey + u"\\InprocServer32").c_str(), 0, KEY_READ, &key));
    EXPECT_EQ(lx62::text::utf8ToUtf16(LX62_TEST_SERVER), getString(key, nullptr));
    EXPECT_EQ(u"Both", getString(key, u"ThreadingModel"));
    RegCloseKey(key);

    const ProcessResult created = run({LX62_TEST_CLIENT, classIdText(CLSID_TestAdder), LX62_TEST_SERVER});
    EXPECT_EQ(0, created.exitCode);
    EXPECT_EQ("initialize 0x00000000\n"
              "create 0x00000000\n"
              "sum 42\n"
              "greeting Hello from TestAdder\n"
              "loaded 1\n"
              "loaded-after-free 0\n",
              created.output);

    ASSERT_EQ(S_OK, callRegistrationExport("DllUnregisterServer"));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExW(HKEY_CLASSES_ROOT, classKey.c_str(), 0, KEY_READ, &key));
    EXPECT_EQ(SELFREG_E_CLASS, callRegistrationExport("DllUnregisterServer"));

    const ProcessResult unregistered =
        run({LX62_TEST_CLIENT, classIdText(CLSID_TestAdder), LX62_TEST_SERVER});
    EXPECT_EQ("initialize 0x00000000\n"
              "create 0x80040154\n" // REGDB_E_CLASSNOTREG
              "loaded-after-free 0\n",
              unregistered.output);
}

TEST_F(Activation, EachKindOfBrokenRegistrationGivesItsError)
{
    // This process never initialises COM: activation works without it.
    const std::string notAModule = (root_ / "NotAModule.so").string();
    writeFile(notAModule, "just text\n");
    struct Case
    {
        const char* what;
        CLSID clsid;
        const char* modulePath; // null: the class is not registered at all
        bool withValue;
        DWORD context;
        HRESULT expected;
    };
    const Case cases[] = {
        {"unregistered class id", lx62::com::makeGuid("{0F000000-0000-4000-8000-000000000001}"), nullptr,
         false, CLSCTX_INPROC_SERVER, REGDB_E_CLASSNOTREG},
        {"no module path value", lx62::com::makeGuid("{0F000000-0000-4000-8000-000000000002}"), "", false,
         CLSCTX_INPROC_SERVER, REGDB_E_CLASSNOTREG},
        {"module path that does not exist", lx62::com::makeGuid("{0F000000-0000-4000-8000-000000000003}"),
         "/nonexistent/lx62/Missing.so", true, CLSCTX_INPROC_SERVER, CO_E_DLLNOTFOUND},
        {"relative module path", lx62::com::makeGuid("{0F000000-0000-4000-8000-000000000004}"),
         "TestInprocServer.so", true, CLSCTX_INPROC_SERVER, CO_E_DLLNOTFOUND},
        {"file that is no module", lx62::com::makeGuid("{0F000000-0000-4000-8000-000000000005}"),
         notAModule.c_str(), true, CLSCTX_INPROC_SERVER, CO_E_DLLNOTFOUND},
        {"module without the export", lx62::com::makeGuid("{0F000000-0000-4000-8000-000000000006}"),
         LX62_TEST_MODULE_WITHOUT_EXPORT, true, CLSCTX_INPROC_SERVER, CO_E_ERRORINDLL},
        {"module that does not serve the class",
         lx62::com::makeGuid("{0F000000-0000-4000-8000-000000000007}"), LX62_TEST_SERVER, true,
         CLSCTX_INPROC_HANDLER, CLASS_E_CLASSNOTAVAILABLE},
        {"no in-process context asked for", CLSID_TestAdder, LX62_TEST_SERVER, true, CLSCTX_LOCAL_SERVER,
         REGDB_E_CLASSNOTREG},
    };
    for (const auto& c : cases) {
        if (c.modulePath)
            registerClass(c.clsid, c.withValue ? c.modulePath : nullptr);
        void* object = reinterpret_cast<void*>(uintptr_t{1});
        ::testing::internal::CaptureStderr();
        const HRESULT hr = CoCreateInstance(c.clsid, nullptr, c.context, IID_ITestAdder, &object);
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(c.expected, hr) << c.what;
        EXPECT_EQ(nullptr, object) << c.what;
    }
    CoFreeUnusedLibrariesEx(0, 0);
    EXPECT_FALSE(isLoaded(LX62_TEST_MODULE_WITHOUT_EXPORT));
    EXPECT_FALSE(isLoaded(LX62_TEST_SERVER));
}

TEST_F(Activation, DamagedClassesRootGivesAReadError)
{
    std::filesystem::create_directories(root_ / "registry");
    writeFile(hivePath("HKEY_CLASSES_ROOT"), "LX62 registry hive 1\nhive HKEY_CLASSES_ROOT\n");
    ComPtr<ITestAdder> adder;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(REGDB_E_READREGDB,
              CoCreateInstance(CLSID_TestAdder, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(adder.put())));
    ::testing::internal::GetCapturedStderr();
}

TEST_F(Activation, ModuleStaysWhileUsedAndGoesAtTheLastUninitialize)
{
    registerClass(CLSID_TestAdder, LX62_TEST_SERVER);
    ASSERT_EQ(S_OK, CoInitialize(nullptr));

    ComPtr<ITestAdder> adder;
    ASSERT_EQ(S_OK,
              CoCreateInstance(CLSID_TestAdder, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(adder.put())));
    CoFreeUnusedLibrariesEx(0, 0);
    EXPECT_TRUE(isLoaded(LX62_TEST_SERVER)) << "unloaded under a live object";

    ComPtr<IClassFactory> factory;
    ASSERT_EQ(S_OK,
              CoGetClassObject(CLSID_TestAdder, CLSCTX_INPROC_SERVER, nullptr, IID_PPV_ARGS(factory.put())));
    EXPECT_EQ(S_OK, factory->LockServer(1));
    adder = nullptr;
    CoFreeUnusedLibrariesEx(0, 0);
    EXPECT_TRUE(isLoaded(LX62_TEST_SERVER)) << "unloaded while locked";

    // Creating through the factory the caller holds; aggregation is refused on the way.
    ComPtr<IUnknown> outer;
    ASSERT_EQ(S_OK, factory->CreateInstance(nullptr, IID_IUnknown, outer.putVoid()));
    void* object = nullptr;
    EXPECT_EQ(CLASS_E_NOAGGREGATION,
              CoCreateInstance(CLSID_TestAdder, outer.get(), CLSCTX_INPROC_SERVER, IID_ITestAdder, &object));
    EXPECT_EQ(E_POINTER,
              CoCreateInstance(CLSID_TestAdder, nullptr, CLSCTX_INPROC_SERVER, IID_ITestAdder, nullptr));
    EXPECT_EQ(S_OK, outer.as(adder));
    outer = nullptr;
    int32_t sum = 0;
    EXPECT_EQ(S_OK, adder->Add(-5, 3, &sum));
    EXPECT_EQ(-2, sum);
    adder = nullptr;

    EXPECT_EQ(S_OK, factory->LockServer(0));
    factory = nullptr;
    EXPECT_TRUE(isLoaded(LX62_TEST_SERVER));
    CoUninitialize();
    EXPECT_FALSE(isLoaded(LX62_TEST_SERVER)) << "the last CoUninitialize left an unused module loaded";
}

TEST_F(Activation, UnusedModuleWaitsOutTheUnloadDelay)
{
    registerClass(CLSID_TestAdder, LX62_TEST_SERVER);
    {
        ComPtr<ITestAdder> adder;
        ASSERT_EQ(S_OK,
                  CoCreateInstance(CLSID_TestAdder, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(adder.put())));
    }
    CoFreeUnusedLibraries(); // starts the default delay of ten minutes
    CoFreeUnusedLibrariesEx(60'000, 0);
    EXPECT_TRUE(isLoaded(LX62_TEST_SERVER)) << "unloaded before its delay was out";

    // Used again: its delay starts over, so a long delay still keeps it after a short wait.
    {
        ComPtr<ITestAdder> adder;
        ASSERT_EQ(S_OK,
                  CoCreateInstance(CLSID_TestAdder, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(adder.put())));
    }
    CoFreeUnusedLibrariesEx(50, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    CoFreeUnusedLibrariesEx(60'000, 0);
    EXPECT_TRUE(isLoaded(LX62_TEST_SERVER)) << "a use did not start the delay over";
    CoFreeUnusedLibrariesEx(50, 0);
    EXPECT_FALSE(isLoaded(LX62_TEST_SERVER)) << "not unloaded once unused past its delay";
}

TEST_F(Activation, CreatingWhileAnotherThreadUnloadsIsSafe)
{
    // Rounds of creation on four threads against a thread that keeps freeing with a short delay;
    // between rounds the module is left unused until it has been unloaded, so that every round
    // loads it anew while the unloading thread runs.
    registerClass(CLSID_TestAdder, LX62_TEST_SERVER);
    std::atomic<bool> stop{false};
    std::atomic<int> failures{0};
    std::thread unloader([&] {
        while (!stop) {
            CoFreeUnusedLibrariesEx(100, 0);
            std::this_thread::yield();
        }
    });
    for (int round = 0; round < 4; ++round) {
        std::vector<std::thread> creators;
        for (int t = 0; t < 4; ++t) {
            creators.emplace_back([&, t] {
                for (int i = 0; i < 100; ++i) {
                    ComPtr<ITestAdder> adder;
                    int32_t sum = 0;
                    if (FAILED(CoCreateInstance(CLSID_TestAdder, nullptr, CLSCTX_INPROC_SERVER,
                                                IID_PPV_ARGS(adder.put()))) ||
                        FAILED(adder->Add(t, i, &sum)) || sum != t + i)
                        ++failures;
                }
            });
        }
        for (auto& creator : creators)
            creator.join();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (isLoaded(LX62_TEST_SERVER) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_FALSE(isLoaded(LX62_TEST_SERVER)) << "round " << round << ": never unloaded";
    }
    stop = true;
    unloader.join();
    EXPECT_EQ(0, failures.load());
}
