// Runs the GoogleTest cases inside a QApplication whose home, settings, data, runtime and temporary
// folders are private to the run, so nothing of the user's is touched.
#include "testsupport/TestFolders.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    const lx62::testing::WorkFolder work("lx62-update-test");
    lx62::testing::isolateUserFolders(
        work, {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "TMPDIR"});
    // No proxy may stand between the tests and their servers on 127.0.0.1.
    for (const char* name : {"http_proxy", "https_proxy", "ftp_proxy", "all_proxy", "HTTP_PROXY",
                             "HTTPS_PROXY", "FTP_PROXY", "ALL_PROXY"}) {
        ::unsetenv(name);
    }

    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
