// The update list reader: which entries become items, with which names, versions, addresses and
// dependency flags, and what a malformed or hostile list leaves behind.
#include "mixer/update/UpdateItemList.h"

#include <gtest/gtest.h>

namespace {

// Installed: Boot 1.02, Main 1.03, Sub 1.04, driver 1.9.8, applications 2.1.1.
constexpr InstalledVersions kInstalled = {0x01020000, 0x01030000, 0x01040000, 0x01090800, 0x02010100};

QByteArray list(const QByteArray& updaters, const QByteArray& platform = "linux64")
{
    return "<?xml version=\"1.0\"?><update><os type=\"" + platform + "\">" + updaters + "</os></update>";
}

struct Read
{
    std::unique_ptr<UpdateItemList> items = std::make_unique<UpdateItemList>();
    Read(const QByteArray& data, const QString& platform = QStringLiteral("linux64"),
         const QString& language = "ja")
    {
        items->setUserLanguage(language);
        items->read(data, kInstalled, platform);
    }
    int count() const { return items->count(); }
    const UpdateItem& operator[](int i) const { return *items->item(i); }
};

const QByteArray kFile = "<file>http://example.com/pkg/a.zip</file>";

TEST(UpdateVersion, ParsesHexadecimalStrictly)
{
    EXPECT_EQ(parseVersion(u"01050000"), 0x01050000u);
    EXPECT_EQ(parseVersion(u"ffFFffFF"), 0xFFFFFFFFu);
    EXPECT_EQ(parseVersion(u"1"), 1u);
    for (const char16_t* bad : {u"", u"0x0105", u" 0105", u"0105 ", u"123456789", u"-1", u"01.05", u"g"}) {
        EXPECT_EQ(parseVersion(bad), 0u) << QString::fromUtf16(bad).toStdString();
    }
}

TEST(UpdateItemList, NewerAndOlderEntriesGiveTheRightItems)
{
    const Read read(list("<updater type=\"firmware\" key=\"Main\" ver=\"01040000\" name=\"Main firmware\">" +
                         kFile +
                         "</updater>"
                         "<updater type=\"firmware\" key=\"Boot\" ver=\"01020000\">" +
                         kFile +
                         "</updater>"
                         "<updater type=\"FIRMWARE\" key=\"sub\" ver=\"01050000\">" +
                         kFile +
                         "</updater>"
                         "<updater type=\"software\" key=\"Driver\" ver=\"01090900\">" +
                         kFile +
                         "</updater>"
                         "<updater type=\"software\" key=\"Driver\" ver=\"01090800\">" +
                         kFile +
                         "</updater>"
                         "<updater type=\"software\" key=\"Tools\" ver=\"02020000\" ver1=\"01090800\" "
                         "ver2=\"02010200\" name=\"Tools\">" +
                         kFile +
                         "</updater>"
                         "<updater type=\"software\" key=\"Other\" ver=\"ff000000\">" +
                         kFile + "</updater>"));
    ASSERT_EQ(read.count(), 4);
    EXPECT_EQ(read[0].flags.name, "Main firmware");
    EXPECT_EQ(read[0].version, "01040000");
    EXPECT_TRUE(read[0].flags.isFirmware);
    EXPECT_EQ(read[1].flags.name, "sub") << "the key names an entry without a name";
    EXPECT_EQ(read[2].flags.name, "Driver");
    EXPECT_FALSE(read[2].flags.isFirmware);
    EXPECT_EQ(read[3].flags.name, "Tools");
    EXPECT_EQ(read[3].version, "02020000");
    EXPECT_EQ(read[3].fileUrl, "http://example.com/pkg/a.zip");
}

TEST(UpdateItemList, ReadsOnlyThePlatformsSection)
{
    const QByteArray updater =
        "<updater type=\"firmware\" key=\"Main\" ver=\"ff000000\">" + kFile + "</updater>";
    EXPECT_EQ(Read(list(updater, "win32"), "win64").count(), 0);
    EXPECT_EQ(Read(list(updater, "win64"), "win32").count(), 0);
    EXPECT_EQ(Read(list(updater, "WIN64"), "win64").count(), 1);
    EXPECT_EQ(Read(list(updater, "win64")).count(), 0) << "this build reads its own section";
    EXPECT_EQ(Read(list(updater)).count(), 1);
    EXPECT_EQ(updatePlatformKey(), "linux64");
    // A section may stand at any depth; a section inside a skipped one is skipped with it.
    const QByteArray section = "<os type=\"linux64\">" + updater + "</os>";
    EXPECT_EQ(Read("<a><b>" + section + "</b></a>").count(), 1);
    EXPECT_EQ(Read("<a><os type=\"win32\">" + section + "</os></a>").count(), 0);
}

TEST(UpdateItemList, CombinedFirmwareKeysCompareEachKindWithItsOwnVersion)
{
    // Boot+Main with only Main newer: named after the newer kinds, only their versions shown.
    const Read bootMain(
        list("<updater type=\"firmware\" key=\"Boot+Main\" ver1=\"01020000\" ver2=\"01050000\">"
             "<ver2><flag><packNo>7</packNo></flag></ver2>"
             "<ver1><flag><packNo>8</packNo></flag></ver1>" +
             kFile + "</updater>"));
    ASSERT_EQ(bootMain.count(), 1);
    EXPECT_EQ(bootMain[0].flags.name, "Firmware (Main)");
    EXPECT_EQ(bootMain[0].version, "01050000");
    EXPECT_EQ(bootMain[0].flags.packageNumbers, QList<int>{7}) << "only newer version names are read";

    // Main+Sub: ver1 is compared with Main; rules inside <ver1> test installed firmware 1 (Boot).
    const Read mainSub(list("<updater type=\"firmware\" key=\"Main+Sub\" ver1=\"01040000\" ver2=\"01050000\">"
                            "<ver1><flag eq=\"01020000\"><packNo>1</packNo></flag>"
                            "<flag eq=\"01030000\"><packNo>2</packNo></flag></ver1>"
                            "<ver2><flag eq=\"01030000\"><packNo>3</packNo></flag></ver2>" +
                            kFile + "</updater>"));
    ASSERT_EQ(mainSub.count(), 1);
    EXPECT_EQ(mainSub[0].flags.name, "Firmware (Main/Sub)");
    EXPECT_EQ(mainSub[0].version, "01040000/01050000");
    EXPECT_EQ(mainSub[0].flags.packageNumbers, (QList<int>{1, 3}));

    // Empty parts of the key are dropped; no kind newer gives nothing.
    EXPECT_EQ(
        Read(list("<updater type=\"firmware\" key=\"+Boot++Main\" ver1=\"01020000\" ver2=\"01030000\">" +
                  kFile + "</updater>"))
            .count(),
        0);
}

TEST(UpdateItemList, ToolsAreNewerOnlyThroughVer1OrVer2)
{
    const QByteArray notNewer = "<updater type=\"software\" key=\"tools\" ver=\"ff000000\" ver1=\"01090800\" "
                                "ver2=\"02010100\">" +
                                kFile + "</updater>";
    EXPECT_EQ(Read(list(notNewer)).count(), 0);
    const Read newer(list("<updater type=\"software\" key=\"Tools\" ver=\"01000000\" ver1=\"01090800\" "
                          "ver2=\"02010101\"><ver2><flag le=\"02010100\"><manual/></flag></ver2>"
                          "<ver1><flag><packNo>4</packNo></flag></ver1>" +
                          kFile + "</updater>"));
    ASSERT_EQ(newer.count(), 1);
    EXPECT_TRUE(newer[0].flags.isManual()) << "rules in <ver2> test the applications version";
    EXPECT_FALSE(newer[0].flags.hasPackageNumbers());
}

TEST(UpdateItemList, VersionRulesTakeTheFirstOperatorAndTestZeroDirectlyInTheUpdater)
{
    struct Case
    {
        QByteArray attributes;
        bool holds;
    };
    // Directly inside <updater> the installed version is 0.
    const Case cases[] = {
        {"le=\"05000000\"", true},    {"ge=\"0\"", true},  {"ge=\"1\"", false},
        {"eq=\"0\"", true},           {"eq=\"1\"", false}, {"lt=\"1\"", true},
        {"lt=\"0\"", false},          {"gt=\"0\"", false}, {"", true},
        {"lt=\"1\" gt=\"0\"", false}, {"eq=\"x\"", true},  {"gt=\"0\" lt=\"1\"", false},
    };
    for (const Case& c : cases) {
        const Read read(list("<updater type=\"software\" key=\"Driver\" ver=\"ff000000\"><flag " +
                             c.attributes + "><packNo>9</packNo></flag>" + kFile + "</updater>"));
        ASSERT_EQ(read.count(), 1);
        EXPECT_EQ(read[0].flags.hasPackageNumbers(), c.holds) << c.attributes.constData();
    }
}

TEST(UpdateItemList, FlagsCollectPackageNumbersGroupsAndManual)
{
    const Read read(list("<updater type=\"software\" key=\"Driver\" ver=\"ff000000\"><flag>"
                         "<packNo>3</packNo><packNo> 3 </packNo><packNo>x</packNo>"
                         "<group><no>1</no><order>2</order><no>3</no></group>"
                         "<group><no>1</no><order>5</order></group>"
                         "<group><order>x</order><no>9</no></group>"
                         "<other/></flag>" +
                         kFile + "</updater>"));
    ASSERT_EQ(read.count(), 1);
    const UpdateFlags& flags = read[0].flags;
    EXPECT_EQ(flags.packageNumbers, (QList<int>{3, 3}));
    EXPECT_EQ(flags.groups, (QMap<int, int>{{1, 2}, {3, 2}})) << "a group number keeps its first order";
    EXPECT_EQ(flags.flags, UpdateFlags::HasPackageNumbers | UpdateFlags::HasGroups);
}

TEST(UpdateItemList, TheUsersLanguageBeatsEnglishAndOtherLanguagesAreSkipped)
{
    auto read = [](const QByteArray& files, const QString& language) {
        return Read(
            list("<updater type=\"software\" key=\"Driver\" ver=\"ff000000\">" + files + "</updater>"),
            QStringLiteral("linux64"), language);
    };
    const QByteArray en =
        "<file lang=\"en\">http://h/en.zip</file><releaseNotes lang=\"EN\">http://h/en.pdf</releaseNotes>";
    const QByteArray ja = "<file lang=\"JA\">http://h/ja.zip</file>";
    const QByteArray fr = "<file lang=\"fr\">http://h/fr.zip</file>";
    EXPECT_EQ(read(en + ja, "ja")[0].fileUrl, "http://h/ja.zip");
    EXPECT_EQ(read(ja + en, "ja")[0].fileUrl, "http://h/ja.zip");
    EXPECT_EQ(read(fr + en, "ja")[0].fileUrl, "http://h/en.zip");
    EXPECT_EQ(read(fr + en, "ja")[0].releaseNotesUrl, "http://h/en.pdf");
    EXPECT_EQ(read(fr, "ja").count(), 0);
    EXPECT_EQ(read("<file>http://h/a.zip</file><file>http://h/b.zip</file>", "ja")[0].fileUrl,
              "http://h/b.zip");
}

TEST(UpdateItemList, AddressesOtherThanHttpHttpsAndFtpAreDropped)
{
    struct Case
    {
        QByteArray file;
        bool kept;
    };
    const Case cases[] = {
        {"https://h/a.zip", true}, {"ftp://h/a.zip", true},
        {"HTTP://h/a.zip", true},  {"file:///etc/passwd", false},
        {"data:,x", false},        {"javascript:alert(1)", false},
        {"qrc:/x", false},         {"/pkg/a.zip", false},
        {"http:///a.zip", false},  {"http://h/a b.zip", false},
    };
    for (const Case& c : cases) {
        const Read read(list("<updater type=\"software\" key=\"Driver\" ver=\"ff000000\"><file>" + c.file +
                             "</file><releaseNotes>" + c.file + "</releaseNotes></updater>"));
        EXPECT_EQ(read.count(), c.kept ? 1 : 0) << c.file.constData();
    }
    const Read notes(list("<updater type=\"software\" key=\"Driver\" ver=\"ff000000\">" + kFile +
                          "<releaseNotes>file:///etc/passwd</releaseNotes></updater>"));
    ASSERT_EQ(notes.count(), 1);
    EXPECT_TRUE(notes[0].releaseNotesUrl.isEmpty());
}

TEST(UpdateItemList, AMalformedListKeepsTheItemsCompletedBeforeTheError)
{
    const QByteArray good =
        "<updater type=\"software\" key=\"Driver\" ver=\"ff000000\">" + kFile + "</updater>";
    const QByteArray cut = "<update><os type=\"linux64\">" + good + good +
                           "<updater type=\"software\" key=\"Tools\" "
                           "ver1=\"ff000000\">" +
                           kFile;
    EXPECT_EQ(Read(cut).count(), 2);
    EXPECT_EQ(Read("<update><os type=\"linux64\">" + good + "<bad attr=></os>").count(), 1);
    for (const QByteArray& junk :
         {QByteArray(), QByteArray("\xff\xfe<"), QByteArray("not xml at all"),
          QByteArray("<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><x>&e;</x>")}) {
        EXPECT_EQ(Read(junk).count(), 0);
    }
}

TEST(UpdateItemList, AHostileListIsBounded)
{
    const QByteArray one =
        "<updater type=\"software\" key=\"Driver\" ver=\"ff000000\" name=\"<script>alert(1)</script>\">" +
        kFile + "</updater>";
    QByteArray many;
    for (int i = 0; i < 500; ++i) {
        many += "<updater type=\"software\" key=\"Driver\" ver=\"ff000000\">" + kFile + "</updater>";
    }
    EXPECT_EQ(Read(list(many)).count(), UpdateItemList::kMaxItems);

    QByteArray huge = list(one);
    huge.append(QByteArray(UpdateItemList::kMaxListBytes, ' '));
    EXPECT_EQ(Read(huge).count(), 0) << "an oversized list is not read at all";

    // Escaped markup in a name stays text: the reader neither drops nor interprets it.
    const Read scripted(list("<updater type=\"software\" key=\"Driver\" ver=\"ff000000\" "
                             "name=\"&lt;b&gt;x&lt;/b&gt;\">" +
                             kFile + "</updater>"));
    ASSERT_EQ(scripted.count(), 1);
    EXPECT_EQ(scripted[0].flags.name, "<b>x</b>");
    EXPECT_EQ(Read(list(one)).count(), 0) << "a raw '<' in an attribute is not well formed";

    // Deep nesting is walked without recursion.
    QByteArray deep;
    for (int i = 0; i < 20000; ++i) {
        deep += "<a>";
    }
    const QByteArray valid =
        "<updater type=\"software\" key=\"Driver\" ver=\"ff000000\">" + kFile + "</updater>";
    EXPECT_EQ(Read(deep + "<os type=\"linux64\">" + valid + "</os>").count(), 1);
}

} // namespace
