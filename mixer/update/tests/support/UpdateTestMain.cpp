// Runs the GoogleTest cases inside a QApplication whose home, settings, data, runtime and temporary
// folders are private to the test (below LX62_TEST_WORK), so nothing of the user's is touched.
#include <QApplication>
#include <QDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace {

std::string makeFolder(const std::string& path)
{
    QDir().mkpath(QString::fromStdString(path));
    ::chmod(path.c_str(), 0700);
    return path;
}

} // namespace

int main(int argc, char** argv)
{
    const char* work = std::getenv("LX62_TEST_WORK");
    const std::string root =
        (work != nullptr && *work != '\0' ? std::string(work)
                                          : QDir::tempPath().toStdString() + "/lx62-update-test") +
        "/isolated";
    QDir(QString::fromStdString(root)).removeRecursively();
    ::setenv("HOME", makeFolder(root + "/home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", makeFolder(root + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", makeFolder(root + "/data").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", makeFolder(root + "/runtime").c_str(), 1);
    ::setenv("TMPDIR", makeFolder(root + "/tmp").c_str(), 1);
    // No proxy may stand between the tests and their servers on 127.0.0.1.
    for (const char* name : {"http_proxy", "https_proxy", "ftp_proxy", "all_proxy", "HTTP_PROXY",
                             "HTTPS_PROXY", "FTP_PROXY", "ALL_PROXY"}) {
        ::unsetenv(name);
    }

    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
