// Which addresses the update may use, and the settings it reads.
#include "mixer/update/UpdateUrl.h"
#include "mixer/update/UpdateSettings.h"

#include <QSettings>

#include <gtest/gtest.h>

namespace {

QSettings editorSettings()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Zelvane"),
                     QStringLiteral("LX Editor"));
}

TEST(UpdateUrl, RedirectionsStayOnNetworkSchemesAndNeverLeaveHttps)
{
    struct Case
    {
        const char* from;
        const char* to;
        bool allowed;
    };
    const Case cases[] = {
        {"http://a/x", "http://b/y", true},
        {"http://a/x", "https://b/y", true},
        {"http://a/x", "ftp://b/y", true},
        {"https://a/x", "https://b/y", true},
        {"https://a/x", "http://b/y", false},
        {"https://a/x", "ftp://b/y", false},
        {"http://a/x", "file:///etc/passwd", false},
        {"http://a/x", "data:,hello", false},
        {"http://a/x", "qrc:/x", false},
        {"http://a/x", "http:///nohost", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UpdateUrl::isRedirectAllowed(QUrl(c.from), QUrl(c.to)), c.allowed)
            << c.from << " -> " << c.to;
    }
}

TEST(UpdateUrl, PortsFollowTheSchemeUnlessGiven)
{
    EXPECT_EQ(UpdateUrl::portOf(QUrl("http://h/x")), 80);
    EXPECT_EQ(UpdateUrl::portOf(QUrl("https://h/x")), 443);
    EXPECT_EQ(UpdateUrl::portOf(QUrl("ftp://h/x")), 21);
    EXPECT_EQ(UpdateUrl::portOf(QUrl("http://h:8080/x")), 8080);
}

TEST(UpdateSettings, TheListComesOverHttpsUnlessAnAddressIsConfigured)
{
    editorSettings().remove(QStringLiteral("updateURL62"));
    EXPECT_EQ(UpdateSettings::listUrl(), UpdateSettings::defaultListUrl());
    const QUrl shipped(UpdateSettings::defaultListUrl());
    EXPECT_EQ(shipped.scheme(), "https");
    EXPECT_EQ(shipped.path(), "/shared/xml/LX62.xml");
    editorSettings().setValue(QStringLiteral("updateURL62"), QStringLiteral("http://127.0.0.1:9/list.xml"));
    EXPECT_EQ(UpdateSettings::listUrl(), "http://127.0.0.1:9/list.xml");
    editorSettings().remove(QStringLiteral("updateURL62"));
}

TEST(UpdateSettings, TheKeyIsTheShippedOneUnlessSetAndNothingWhenMalformed)
{
    editorSettings().remove(QStringLiteral("updatePublicKey62"));
    EXPECT_EQ(UpdateSettings::publicKey().toHex(), UpdateSettings::defaultPublicKeyText().toLatin1());
    EXPECT_EQ(UpdateSettings::publicKey().size(), 32);
    const QString other(64, QLatin1Char('a'));
    editorSettings().setValue(QStringLiteral("updatePublicKey62"), other);
    EXPECT_EQ(UpdateSettings::publicKey(), QByteArray(32, char(0xaa)));
    for (const QString& bad :
         {QString(63, QLatin1Char('a')), QString(64, QLatin1Char('g')), QStringLiteral("xyz")}) {
        editorSettings().setValue(QStringLiteral("updatePublicKey62"), bad);
        EXPECT_TRUE(UpdateSettings::publicKey().isEmpty()) << bad.toStdString();
    }
    editorSettings().remove(QStringLiteral("updatePublicKey62"));
}

TEST(UpdateSettings, TheDownloadFolderIsTheApplicationsSetting)
{
    UpdateSettings::setDownloadFolder(QStringLiteral("/tmp/somewhere"));
    EXPECT_EQ(QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Zelvane"),
                        QStringLiteral("Panorel LX62"))
                  .value(QStringLiteral("download"))
                  .toString(),
              "/tmp/somewhere");
    EXPECT_EQ(UpdateSettings::downloadFolder(), "/tmp/somewhere");
}

} // namespace
