// The effect windows with the project's panels from the fx folder: the panel a window picks, the
// order it calls the panel, the channel list, device notifications (also while hidden), presets
// saved, listed, loaded and dropped, and a panel edit reaching the emulated device.
#include "PanelDials.h"
#include "PresetFiles.h"
#include "TestEffectHub.h"

#include "mixer/app/binding/AppEvents.h"
#include "mixer/app/binding/ComboBoxController.h"
#include "mixer/app/binding/CustomComboBoxController.h"
#include "mixer/app/effects/EffectWindow.h"
#include "mixer/app/effects/WindowPlacement.h"
#include "mixer/app/fxapi/LXEffectPanel.h"
#include "mixer/app/widgets/ApplicationFonts.h"
#include "mixer/app/widgets/MyMessageBox.h"
#include "mixer/scenes/effects/EffectManager.h"
#include "platform/file/tests/FileSizeLimit.h"
#include "platform/com/ComObject.h"
#include "protocol/ParamIds.h"
#include "protocol/ParamTable.h"
#include "sdk/vst/PresetFile.h"
#include "testsupport/FakeParmlink.h"
#include "testsupport/PrivateXServer.h"
#include "testsupport/ShownOnScreen.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QMimeData>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <condition_variable>
#include <fcntl.h>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// Last: the X headers' macros.
#include "PersonAtWidgets.h"

using lx62::file::testing::FileSizeLimit;
using lx62::mixer::testing::panelDial;
using lx62::testsupport::FakeParmlink;
namespace p = lx62::protocol::param;

namespace {

// Should the mixer wait on a FIFO for a writer, one comes after a while and writes nothing, so that
// a failing test ends instead of hanging.
class FifoRescue
{
public:
    explicit FifoRescue(const QString& path) : m_path(QFile::encodeName(path))
    {
        m_thread = std::thread([this] {
            std::unique_lock lock(m_mutex);
            if (m_done.wait_for(lock, std::chrono::seconds(10), [this] { return m_finished; })) {
                return;
            }
            while (!m_finished) {
                const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    m_needed = true;
                    ::close(fd);
                    return;
                }
                m_done.wait_for(lock, std::chrono::milliseconds(50), [this] { return m_finished; });
            }
        });
    }
    ~FifoRescue() { finish(); }

    // True when the mixer had to be let go.
    bool finish()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_all();
        if (m_thread.joinable()) {
            m_thread.join();
        }
        return m_needed;
    }

private:
    const QByteArray m_path;
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    bool m_needed = false;
    std::thread m_thread;
};

// Runs `open`, which shows a file dialog; answers the dialog with Cancel and gives back the folder
// it showed and the file name it held typed.
std::pair<QString, QString> whatTheFileDialogOffers(const std::function<void()>& open)
{
    struct Look
    {
        std::pair<QString, QString> offered;
        bool seen = false;
        bool over = false;
    };
    const auto look = std::make_shared<Look>();
    const auto lookForDialog = std::make_shared<std::function<void()>>();
    *lookForDialog = [look, weak = std::weak_ptr(lookForDialog)] {
        if (look->over) {
            return;
        }
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            if (const auto again = weak.lock()) {
                QTimer::singleShot(10, *again);
            }
            return;
        }
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        look->offered = {dialog->directory().absolutePath(),
                         name != nullptr ? name->text() : QStringLiteral("?")};
        look->seen = true;
        dialog->reject();
    };
    QTimer::singleShot(0, *lookForDialog);
    open();
    look->over = true;
    EXPECT_TRUE(look->seen) << "no file dialog opened";
    return look->offered;
}

class EffectWindows : public testing::Test
{
protected:
    void SetUp() override
    {
        EffectWindow::setPanelFolder(QStringLiteral(LX62_FX_PANEL_DIR));
        ASSERT_TRUE(home.isValid());
        for (uint16_t id = 0; id <= 176; ++id) {
            fake->setRange(id, 0, 127);
        }
        // Channel 2 has the channel strip on FX unit 1, channels 0/1 a paired strip on unit 0.
        fake->poke(p::ChFxInsPrePatch, 2, 2);
        fake->poke(p::ChFxInsPrePatch, 0, 1);
        fake->poke(p::ChFxInsPrePatch, 1, 1);
        fake->poke(p::ChPairOnf, 0, 1);
        fake->poke(p::ChPairOnf, 1, 1);
        MyMessageBox::setExecHook([this](MyMessageBox& box) {
            messages << box.text();
            return int(QMessageBox::Ok);
        });
    }
    void TearDown() override
    {
        MyMessageBox::setExecHook({});
        EffectWindow::setFileChoosers({}, {});
        delete window;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    EffectWindow* open(int kind, int channel)
    {
        window = new EffectWindow(&hub, &manager, fake.get(), 0, kind, 0, channel, nullptr);
        return window;
    }

    QString writePreset(const QString& name)
    {
        const QString path = home.path() + QLatin1Char('/') + name;
        EffectWindow::setFileChoosers(
            {}, [path](QWidget*, const QString&, const QString&, const QString&) { return path; });
        window->fileSave();
        return path;
    }

    lx62::com::ComPtr<FakeParmlink> fake = lx62::com::make<FakeParmlink>();
    TestEffectHub hub{fake.get()};
    EffectManager manager{&hub};
    QTemporaryDir home;
    QPointer<EffectWindow> window;
    QStringList messages;
};

} // namespace

TEST_F(EffectWindows, ChannelWindowLoadsItsPanelAndRetargetsIt)
{
    open(0, 2);
    ASSERT_NE(window->currentEditor(), nullptr) << "the channel strip panel";
    QWidget* editor = window->currentEditor();
    EXPECT_EQ(editor->parent(), window.data());
    EXPECT_EQ(window->size(), QSize(std::max(417, editor->width()) + 4, std::max(30, editor->height()) + 36));
    EXPECT_EQ(editor->pos(), QPoint(window->width() / 2 - editor->width() / 2, 32));
    const QStringList log = window->currentPanel()->property("callLog").toStringList();
    EXPECT_EQ(
        log.join(", ").toStdString(),
        "effectKind, createEditor 98, editorSize, setParmlink, setPaired 0, setUnit 1, setSampleRate 44100");

    // Turning a dial writes FX unit 1, the unit of channel 2.
    ASSERT_NE(panelDial(editor, p::FxCompDrive), nullptr);
    panelDial(editor, p::FxCompDrive)->setValue(90);
    EXPECT_EQ(fake->peek(p::FxCompDrive, 1), 90);

    // The channel list: the pair once by its even channel, then channel 2 (selected).
    ComboBoxController* channels = window->channelList();
    ASSERT_EQ(channels->count(), 2);
    EXPECT_EQ(channels->itemText(0), QStringLiteral("ANLG1 + ANLG2"));
    EXPECT_EQ(channels->itemData(0).toInt(), 0);
    EXPECT_EQ(channels->currentIndex(), 1);
    window->setChannel(1);
    EXPECT_EQ(channels->currentIndex(), 0) << "the odd channel of a pair selects the pair";
    EXPECT_TRUE(window->currentPanel()->property("callLog").toStringList().endsWith("setUnit 0"));
}

// The per-frame height of each image as the artwork table drew it (the source table, not the
// program's copy).
std::map<QString, int> drawnFrameHeights()
{
    std::map<QString, int> heights;
    QFile table(QStringLiteral(LX62_MIXER_ARTWORK_TABLE));
    EXPECT_TRUE(table.open(QIODevice::ReadOnly | QIODevice::Text));
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> columns = line.split('\t');
        if (columns.size() > 3 && !line.startsWith('#')) {
            heights[QString::fromLatin1(columns[0])] = columns[2].toInt();
        }
    }
    return heights;
}

TEST_F(EffectWindows, ToolbarButtonsShowOneWholeFrameOfTheirImage)
{
    open(0, 2);
    const std::map<QString, int> heights = drawnFrameHeights();
    struct Button
    {
        QPoint place;
        const char* image;
    };
    for (const Button& button : {Button{{8, 5}, "lx_btn_close"}, Button{{28, 5}, "lx_btn_minimum"},
                                 Button{{67, 5}, "lx_btn_file"}}) {
        const QWidget* shown = window->childAt(button.place);
        ASSERT_NE(shown, nullptr) << button.image;
        EXPECT_EQ(shown->pos(), button.place) << button.image;
        EXPECT_EQ(shown->height(), heights.at(QString::fromLatin1(button.image)))
            << button.image << ": a picture of another height shows a sliver of the next frame";
    }
}

TEST_F(EffectWindows, HiddenWindowFollowsInsertChangesSoThePanelNeverEditsAnotherChannel)
{
    open(0, 2);
    QSignalSpy closedSpy(window.data(), SIGNAL(closed(int, int, int)));
    window->hide();
    // The device moves channel 2's strip to FX unit 3 while the window is hidden.
    fake->deviceChange(p::ChFxInsPrePatch, 2, 4);
    QCoreApplication::sendPostedEvents(window, appEventType(kFxEvent));
    panelDial(window->currentEditor(), p::FxCompDrive)->setValue(77);
    EXPECT_EQ(fake->peek(p::FxCompDrive, 3), 77) << "the panel follows to unit 3";
    EXPECT_NE(fake->peek(p::FxCompDrive, 1), 77);
    // Released while hidden: the window reports the channel closed.
    fake->deviceChange(p::ChFxInsPrePatch, 2, 0);
    QCoreApplication::sendPostedEvents(window, appEventType(kFxEvent));
    ASSERT_EQ(closedSpy.count(), 1);
    EXPECT_EQ(closedSpy.at(0).at(0).toInt(), 2);
}

// Channel 2's strip is on the second FX unit, the pair's on the first, and the panel served the pair
// in a window before. The window opened for channel 2 never listens to, reads or writes the first
// unit's effect, not even while it sets the panel up, and shows the second unit's values.
TEST_F(EffectWindows, ChannelOnTheSecondFxUnitNeverTouchesTheFirst)
{
    for (uint16_t id = p::FxCompBypass; id <= p::FxEqPeqGain; ++id) {
        fake->poke(id, 0, 10 + id % 50);
        fake->poke(id, 1, 70 + id % 50);
    }
    open(0, 0);
    ASSERT_NE(window->currentEditor(), nullptr);
    delete window;
    fake->clearLog();

    open(0, 2);
    ASSERT_NE(window->currentEditor(), nullptr);
    std::vector<std::string> heard;
    for (const auto& [param, element] : fake->listings()) {
        if (element == 0 && param >= p::FxCompBypass && param <= p::FxEqPeqGain) {
            heard.push_back(lx62::protocol::kParamTable[param].name);
        }
    }
    EXPECT_EQ(heard, std::vector<std::string>{}) << "listened to on the first FX unit";
    EXPECT_EQ(fake->writes(), std::vector<FakeParmlink::Write>{});
    EXPECT_EQ(lx62::mixer::testing::dialsUnlikeDevice(window->currentEditor(),
                                                      [&](uint16_t id) { return fake->peek(id, 1); }),
              std::vector<std::string>{});
}

TEST_F(EffectWindows, WindowWithoutFittingPanelShowsOnlyItsToolbar)
{
    EffectWindow::setPanelFolder(home.path());
    QFile junk(home.path() + QStringLiteral("/notaplugin.so"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a plug-in");
    junk.close();
    open(1, 2);
    EXPECT_EQ(window->currentEditor(), nullptr);
    EXPECT_EQ(window->size(), QSize(421, 30));
}

TEST_F(EffectWindows, PresetSavedAndLoadedRestoresTheValues)
{
    open(0, 2);
    QWidget* editor = window->currentEditor();
    panelDial(editor, p::FxCompDrive)->setValue(33);
    panelDial(editor, p::FxEqMidGain)->setValue(99);
    // Typed with an upper-case extension: saved as Bright.vstpreset.
    const QString typed = writePreset(QStringLiteral("Bright.VSTPRESET"));
    const QString path = home.path() + QStringLiteral("/Bright.vstpreset");
    ASSERT_TRUE(QFileInfo::exists(path)) << typed.toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(';').toStdString();
    EXPECT_EQ(window->presetList()->itemText(window->presetList()->currentIndex()), QStringLiteral("Bright"));
    // The file holds the header, the state at 48 and a single "Comp" entry.
    const Korvat::FUID* classId = qobject_cast<ILXEffect*>(window->currentPanel())->classId();
    EXPECT_EQ(Korvat::Vst::checkPresetClassId(QFile::encodeName(path).constData(), *classId), 1);

    panelDial(editor, p::FxCompDrive)->setValue(1);
    panelDial(editor, p::FxEqMidGain)->setValue(2);
    ASSERT_TRUE(window->loadPresetFile(path));
    EXPECT_EQ(fake->peek(p::FxCompDrive, 1), 33);
    EXPECT_EQ(fake->peek(p::FxEqMidGain, 1), 99);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panelDial(editor, p::FxCompDrive)->value() == 33; }, 2000))
        << "the dial shows the loaded value";

    // Another window of the same kind lists the file from the working folder.
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    open(0, 2);
    ASSERT_EQ(window->presetList()->count(), 1);
    EXPECT_EQ(window->presetList()->itemText(0), QStringLiteral("Bright"));
}

// A preset saved over another on a full disk: the person confirms the overwrite and reads why the
// file was not written; the old preset stays whole, with nothing left beside it.
TEST_F(EffectWindows, PresetSavedOnAFullDiskKeepsTheOldFileAndSaysWhy)
{
    open(0, 2);
    QWidget* editor = window->currentEditor();
    panelDial(editor, p::FxCompDrive)->setValue(33);
    const QString path = writePreset(QStringLiteral("Bright.vstpreset"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray old = file.readAll();
    file.close();
    ASSERT_FALSE(old.isEmpty());
    ASSERT_TRUE(messages.isEmpty()) << messages.join(';').toStdString();

    panelDial(editor, p::FxCompDrive)->setValue(44);
    struct Box
    {
        QMessageBox::Icon icon;
        QString text;
    };
    std::vector<Box> boxes;
    // Each box is shown and answered as a person would: Yes to the overwrite, OK to the warning.
    MyMessageBox::setExecHook([&](MyMessageBox& box) {
        boxes.push_back({box.icon(), box.text()});
        QAbstractButton* answer =
            box.button(box.icon() == QMessageBox::Question ? MyMessageBox::Yes : MyMessageBox::Ok);
        QTimer::singleShot(0, answer, &QAbstractButton::click);
        return box.exec();
    });
    {
        const FileSizeLimit limit(static_cast<rlim_t>(old.size() / 2));
        writePreset(QStringLiteral("Bright.vstpreset"));
    }
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Question);
    EXPECT_EQ(boxes[1].icon, QMessageBox::Warning);
    EXPECT_EQ(boxes[1].text, QStringLiteral("Failed to save preset file.\n") + home.filePath(QStringLiteral("Bright.vstpreset")) +
                                 QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(EFBIG)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), old);
    EXPECT_EQ(QDir(home.path()).entryList({QStringLiteral("Bright*")}, QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("Bright.vstpreset")});
}

TEST_F(EffectWindows, ForeignAndBrokenPresetsAreRefusedWithoutChange)
{
    // An amp preset offered to the channel strip, an empty file and a missing file.
    hub.setChFxType(3, 1);
    fake->poke(p::ChGtrFxInsPrePatch, 3, 1);
    open(1, 3);
    ASSERT_NE(window->currentEditor(), nullptr) << "the Clean amp panel";
    const QString ampPreset = writePreset(QStringLiteral("Amp.vstpreset"));
    delete window;
    open(0, 2);
    QFile empty(home.path() + QStringLiteral("/Empty.vstpreset"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    // The strip's own presets with values beyond their parameters' ranges (0 to 127 here).
    const QString saved = writePreset(QStringLiteral("Saved.vstpreset"));
    const QString beyond = home.path() + QStringLiteral("/Beyond.vstpreset");
    const QString below = home.path() + QStringLiteral("/Below.vstpreset");
    ASSERT_TRUE(lx62::mixer::testing::writePresetWithValues(saved, beyond, {{p::FxCompDrive, 99999}}));
    ASSERT_TRUE(lx62::mixer::testing::writePresetWithValues(saved, below, {{p::FxCompRatio, -500}}));
    QFile::remove(saved);
    window->presetList()->clear();
    fake->clearLog();
    struct Case
    {
        QString path;
        QString message;
    };
    const Case cases[] = {
        {ampPreset, QStringLiteral("This preset file doesn't match effect type.")},
        {empty.fileName(), QStringLiteral("Failed to load preset file.")},
        {beyond, QStringLiteral("Failed to load preset file.")},
        {below, QStringLiteral("Failed to load preset file.")},
        {home.path() + QStringLiteral("/Missing.vstpreset"), QString()},
    };
    for (const Case& c : cases) {
        messages.clear();
        EXPECT_FALSE(window->loadPresetFile(c.path)) << c.path.toStdString();
        ASSERT_EQ(messages.size(), 1) << c.path.toStdString();
        if (!c.message.isEmpty()) {
            EXPECT_EQ(messages[0], c.message);
        } else {
            EXPECT_TRUE(messages[0].endsWith(c.path)) << messages[0].toStdString();
        }
    }
    EXPECT_TRUE(fake->writes().empty()) << "nothing reached the device";
    EXPECT_EQ(window->presetList()->count(), 0) << "neither file is listed";
}

TEST_F(EffectWindows, DroppedPresetIsLoadedAndOtherDropsAreRefused)
{
    open(0, 2);
    panelDial(window->currentEditor(), p::FxCompDrive)->setValue(44);
    writePreset(QStringLiteral("Drop"));
    const QString path = home.path() + QStringLiteral("/Drop.vstpreset");
    const QString upper = home.path() + QStringLiteral("/DROP2.VSTPRESET");
    ASSERT_TRUE(QFile::copy(path, upper));
    QFile text(home.path() + QStringLiteral("/notes.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.close();
    panelDial(window->currentEditor(), p::FxCompDrive)->setValue(5);

    const auto drag = [&](const QString& file) {
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(file)});
        QDragEnterEvent enter(QPoint(10, 40), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &enter);
        if (enter.isAccepted()) {
            QDropEvent drop(QPointF(10, 40), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(window, &drop);
        }
        return enter.isAccepted();
    };
    EXPECT_FALSE(drag(text.fileName()));
    EXPECT_FALSE(drag(home.path() + QStringLiteral("/gone.vstpreset")));
    EXPECT_EQ(fake->peek(p::FxCompDrive, 1), 5);
    EXPECT_TRUE(drag(upper));
    EXPECT_EQ(fake->peek(p::FxCompDrive, 1), 44);
    EXPECT_EQ(window->presetList()->itemText(window->presetList()->currentIndex()), QStringLiteral("DROP2"));
}

TEST_F(EffectWindows, ReverbWindowFollowsTheReverbTypeAlsoWhileHidden)
{
    fake->poke(p::FxRevType, 0, 1);
    window = new EffectWindow(&hub, nullptr, fake.get(), 1, 0, 0, 8, nullptr);
    ASSERT_NE(window->currentPanel(), nullptr);
    EXPECT_EQ(qobject_cast<ILXEffectSonaris*>(window->currentPanel())->reverbType(), 1);
    QObject* room = window->currentPanel();
    window->hide();
    fake->deviceChange(p::FxRevType, 0, 2);
    QCoreApplication::sendPostedEvents(window, appEventType(kFxEvent));
    EXPECT_EQ(qobject_cast<ILXEffectSonaris*>(window->currentPanel())->reverbType(), 2);
    fake->deviceChange(p::FxRevType, 0, 1);
    QCoreApplication::sendPostedEvents(window, appEventType(kFxEvent));
    EXPECT_EQ(window->currentPanel(), room) << "a type shown before reuses its panel";
}

TEST_F(EffectWindows, CloseWhileFileDialogIsOpenWaitsForTheDialog)
{
    open(0, 2);
    QSignalSpy closedSpy(window.data(), SIGNAL(closed(int, int, int)));
    bool closeRefused = false;
    EffectWindow::setFileChoosers(
        [&](QWidget* parent, const QString&, const QString&, const QString&) {
            closeRefused = !static_cast<QWidget*>(parent)->close();
            return QString();
        },
        {});
    window->fileOpen();
    EXPECT_TRUE(closeRefused);
    EXPECT_EQ(closedSpy.count(), 1) << "closed once the dialog returned";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull()) << "the window deleted itself";
}

// A FIFO chosen as a preset would hold the mixer until something writes to it: it is refused at
// once, with the reason.
TEST_F(EffectWindows, PresetChosenAsAFifoIsRefusedAtOnce)
{
    open(0, 2);
    const QString fifo = home.path() + QStringLiteral("/Waiting.vstpreset");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    FifoRescue rescue(fifo);
    EffectWindow::setFileChoosers(
        [&](QWidget*, const QString&, const QString&, const QString&) { return fifo; }, {});
    window->fileOpen();
    EXPECT_FALSE(rescue.finish()) << "the window waited for a writer";
    EXPECT_EQ(messages.join(QLatin1Char('|')).toStdString(), ("not a regular file : " + fifo).toStdString());
}

// Without a documents folder the save dialog opens in the home folder with no name typed, not with
// the missing folder's name offered as the file's.
TEST_F(EffectWindows, SaveDialogWithoutADocumentsFolderOffersNoName)
{
    ASSERT_FALSE(QFileInfo::exists(QDir::homePath() + QStringLiteral("/Documents")));
    open(0, 2);
    const auto [folder, name] = whatTheFileDialogOffers([&] { window->fileSave(); });
    EXPECT_EQ(name.toStdString(), "");
    EXPECT_EQ(folder.toStdString(), QDir::homePath().toStdString());
}

namespace {

// The preset list worked by a person through the private X server, also under a window manager.
class PresetListInPerson : public EffectWindows
{
protected:
    void SetUp() override
    {
        LX62_SKIP_WITHOUT_X_SERVER();
        EffectWindows::SetUp();
    }

    // The window opened again over the presets written, its DRIVE turned away from all of them.
    CustomComboBoxController* reopenedOverThePresets()
    {
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        open(0, 2);
        panelDial(window->currentEditor(), p::FxCompDrive)->setValue(70);
        return window->presetList();
    }

    lx62::mixer::testing::PersonAtWidgets hands;
};

// The effect window's panel worked with the keyboard through the private X server.
class PanelKeysInPerson : public PresetListInPerson
{
};

// The file menu as the X server shows it.
class FileMenuInPerson : public PresetListInPerson
{
};

// The panels' knob names as the X server shows them.
class PanelLabelsOnScreen : public PresetListInPerson
{
};

// Where `image` shows grey text on `fill` within `area`: the box of its pixels (a lit ring or a
// focus frame is coloured, not grey).
QRect greyInkIn(const QImage& image, QRect area, const QColor& fill)
{
    area &= image.rect();
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            const bool grey = std::abs(pixel.red() - pixel.green()) < 12 && std::abs(pixel.green() - pixel.blue()) < 12;
            if (grey && pixel.lightness() > fill.lightness() + 40) {
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return box;
}

} // namespace

// With no preset file in the folder the box reads "---", and a click on the arrow opens nothing, as
// on every empty pull-down.
TEST_F(PresetListInPerson, AnEmptyListReadsDashesAndAClickOpensNothing)
{
    open(0, 2);
    CustomComboBoxController* presets = window->presetList();
    ASSERT_EQ(presets->count(), 0) << "no preset file in the working folder";
    window->show();
    ASSERT_TRUE(lx62::mixer::testing::PersonAtWidgets::shown(window));
    EXPECT_TRUE(QTest::qWaitFor([&] { return presets->boxText() == QStringLiteral("---"); }, 3000))
        << "the box tells the list is empty; it reads " << presets->boxText().toStdString();
    fake->clearLog();

    ASSERT_TRUE(hands.click(presets, QPoint(presets->width() - 8, presets->height() / 2)));
    // A key after the click: once it reached the window, a list the click opened would be there.
    ASSERT_TRUE(hands.key(XK_Down));
    EXPECT_EQ(presets->listFrame(), nullptr) << "an empty list opens nothing";
    EXPECT_EQ(presets->currentIndex(), -1);
    EXPECT_TRUE(fake->writes().empty()) << "nothing was written to the device";
}

// Opened with a click, the list takes the arrow keys and Return like every other pull-down: the
// preset chosen so is loaded.
TEST_F(PresetListInPerson, ArrowKeysAndReturnChooseAPreset)
{
    open(0, 2);
    for (const auto& [name, drive] : {std::pair{"Bright", 33}, std::pair{"Dark", 5}}) {
        panelDial(window->currentEditor(), p::FxCompDrive)->setValue(drive);
        writePreset(QString::fromLatin1(name) + QStringLiteral(".vstpreset"));
    }
    CustomComboBoxController* presets = reopenedOverThePresets();
    ASSERT_EQ(presets->count(), 2);
    ASSERT_EQ(presets->currentIndex(), -1);
    const int dark = presets->itemText(0) == QStringLiteral("Dark") ? 0 : 1;
    window->show();
    ASSERT_TRUE(lx62::mixer::testing::PersonAtWidgets::shown(window));

    ASSERT_TRUE(hands.click(presets, QPoint(5, 5)));
    ASSERT_NE(presets->listFrame(), nullptr) << "the list is open";
    ASSERT_TRUE(hands.keys(XK_Down, 3)); // down to the last entry, and no further
    EXPECT_EQ(presets->popup()->currentIndex(), 1);
    ASSERT_TRUE(hands.key(XK_Up));
    EXPECT_EQ(presets->popup()->currentIndex(), 0);
    ASSERT_TRUE(hands.keys(XK_Down, dark));
    EXPECT_EQ(presets->popup()->currentIndex(), dark);
    ASSERT_TRUE(hands.key(XK_Return));
    EXPECT_TRUE(QTest::qWaitFor([&] { return presets->listFrame() == nullptr; }, 3000)) << "the list closed";
    EXPECT_EQ(presets->currentIndex(), dark);
    EXPECT_EQ(fake->peek(p::FxCompDrive, 1), 5) << "Dark was loaded";
}

// A preset chosen in the list that is refused (a value out of its range) is not loaded, and the box
// goes back to the preset that is: the one loaded before.
TEST_F(PresetListInPerson, APresetRefusedFromTheListLeavesTheLoadedOneInTheBox)
{
    open(0, 2);
    panelDial(window->currentEditor(), p::FxCompDrive)->setValue(33);
    const QString bright = writePreset(QStringLiteral("Bright.vstpreset"));
    ASSERT_TRUE(lx62::mixer::testing::writePresetWithValues(
        bright, home.path() + QStringLiteral("/Damaged.vstpreset"), {{p::FxCompDrive, 99999}}));
    CustomComboBoxController* presets = reopenedOverThePresets();
    ASSERT_EQ(presets->count(), 2);
    const int brightAt = presets->itemText(0) == QStringLiteral("Bright") ? 0 : 1;
    window->show();
    ASSERT_TRUE(lx62::mixer::testing::PersonAtWidgets::shown(window));
    const auto choose = [&](int index) {
        ASSERT_TRUE(hands.click(presets, QPoint(5, 5)));
        ASSERT_NE(presets->listFrame(), nullptr) << "the list is open";
        ASSERT_TRUE(hands.keys(XK_Down, 3)); // to the last entry, then up to the one wanted
        ASSERT_TRUE(hands.keys(XK_Up, presets->count() - 1 - index));
        ASSERT_TRUE(hands.key(XK_Return));
        EXPECT_TRUE(QTest::qWaitFor([&] { return presets->listFrame() == nullptr; }, 3000))
            << "the list closed";
    };
    choose(brightAt);
    ASSERT_EQ(fake->peek(p::FxCompDrive, 1), 33) << "Bright was loaded";
    ASSERT_TRUE(messages.isEmpty()) << messages.join(';').toStdString();
    choose(1 - brightAt);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !messages.isEmpty(); }, 3000)) << "the refusal is told";
    EXPECT_EQ(fake->peek(p::FxCompDrive, 1), 33) << "nothing of the damaged preset was loaded";
    EXPECT_EQ(presets->currentIndex(), brightAt);
    EXPECT_EQ(presets->boxText(), QStringLiteral("Bright"));
}

// The file menu's entries read as enabled before the pointer is on them: in the application's
// text colour on the screen, not the grey of a disabled entry.
TEST_F(FileMenuInPerson, EnabledEntriesShowInTheTextColourBeforeTheyAreHovered)
{
    open(0, 2);
    window->show();
    ASSERT_TRUE(lx62::mixer::testing::PersonAtWidgets::shown(window));
    QWidget* fileButton = window->childAt(QPoint(67, 5));
    ASSERT_NE(fileButton, nullptr);

    // The menu runs its own loop: the screen is read from inside it, once the entry is drawn.
    QImage entryOnScreen;
    auto look = std::make_shared<std::function<void()>>();
    *look = [&, look] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr || !menu->isVisible() || menu->actions().isEmpty()) {
            QTimer::singleShot(10, *look);
            return;
        }
        const QRect entry = menu->actionGeometry(menu->actions().first());
        const QPoint at = menu->mapToGlobal(entry.topLeft());
        entryOnScreen = QGuiApplication::primaryScreen()
                            ->grabWindow(0, at.x(), at.y(), entry.width(), entry.height())
                            .toImage()
                            .convertToFormat(QImage::Format_RGB32);
        const bool drawn = entryOnScreen.pixelColor(0, entry.height() / 2) == QColor(51, 51, 51);
        if (!drawn) {
            QTimer::singleShot(10, *look);
            return;
        }
        // For a person to look at: the X screen with the menu open.
        const QString folder = qEnvironmentVariable("LX62_SCREENSHOT_DIR");
        if (!folder.isEmpty()) {
            QGuiApplication::primaryScreen()->grabWindow(0).save(folder +
                                                                 QStringLiteral("/screen-effect-file-menu.png"));
        }
        menu->close();
    };
    QTimer::singleShot(0, *look);
    ASSERT_TRUE(hands.click(fileButton, QPoint(fileButton->width() / 2, fileButton->height() / 2)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == nullptr; }, 3000));
    ASSERT_FALSE(entryOnScreen.isNull()) << "the menu was on the screen";

    std::map<QRgb, int> inks;
    for (int y = 0; y < entryOnScreen.height(); ++y) {
        for (int x = 0; x < entryOnScreen.width(); ++x) {
            const QRgb ink = entryOnScreen.pixel(x, y) & 0xffffff;
            if (ink != 0x333333) {
                ++inks[ink];
            }
        }
    }
    EXPECT_GT(inks[0xcccccc], 20) << "\"Open\" in the text colour (204, 204, 204)";
    EXPECT_EQ(inks[0x999999], 0) << "no entry text in the grey that reads as disabled";
}

// Every knob's name shows whole over its knob in the panels' one label font, as wide as that font
// prints it, in every window kind: none narrowed or cut to fit its cell (the reverb's REVERB TIME and
// INITIAL DELAY the longest beside six other controls).
TEST_F(PanelLabelsOnScreen, EveryKnobNameShowsWholeInTheOneLabelFont)
{
    const QColor kLabelInk(0xb4, 0xb4, 0xb4);
    const QColor kCellFill(0x26, 0x26, 0x26);
    struct Kind
    {
        const char* name;
        std::function<EffectWindow*()> open;
    };
    std::vector<Kind> kinds{{"channel strip", [this] { return open(0, 2); }}};
    for (int amp = 0; amp < 4; ++amp) {
        kinds.push_back({"amp", [this, amp] {
                             hub.setChFxType(3, 1 + amp);
                             fake->poke(p::ChGtrFxInsPrePatch, 3, 1);
                             return open(1, 3);
                         }});
    }
    for (int reverb = 0; reverb < 3; ++reverb) {
        kinds.push_back({"reverb", [this, reverb] {
                             fake->poke(p::FxRevType, 0, reverb);
                             window = new EffectWindow(&hub, nullptr, fake.get(), 1, 0, 0, 8, nullptr);
                             return window.data();
                         }});
    }
    int names = 0;
    bool fontsMade = false;
    for (const Kind& kind : kinds) {
        EffectWindow* shownWindow = kind.open();
        QWidget* editor = shownWindow->currentEditor();
        ASSERT_NE(editor, nullptr) << kind.name;
        SCOPED_TRACE(std::string(kind.name) + " " + editor->metaObject()->className());
        shownWindow->show();
        ASSERT_TRUE(lx62::mixer::testing::PersonAtWidgets::shown(shownWindow));
        QImage screen;
        ASSERT_TRUE(lx62::testing::grabWhenDrawn(*shownWindow, screen)) << "the window is drawn";
        for (QWidget* dial : editor->findChildren<QWidget*>()) {
            if (!dial->objectName().startsWith(QStringLiteral("dial"))) {
                continue;
            }
            const QString label = dial->toolTip();
            const QWidget* field = editor->findChild<QWidget*>(QStringLiteral("field") + dial->objectName().mid(4));
            ASSERT_NE(field, nullptr) << label.toStdString();
            if (!fontsMade) {
                ApplicationFonts::create(shownWindow);
                fontsMade = true;
            }
            // The name as the label font prints it, on the cell's fill: the font of the mixer's own
            // small texts.
            const QFont font = field->font();
            EXPECT_EQ(font, ApplicationFonts::font(ApplicationFonts::Ebm7Regular))
                << label.toStdString() << " is printed in " << font.toString().toStdString();
            QImage printed(QFontMetrics(font).horizontalAdvance(label) + 20, 30, QImage::Format_RGB32);
            printed.fill(kCellFill);
            {
                QPainter painter(&printed);
                painter.setPen(kLabelInk);
                painter.setFont(font);
                painter.drawText(printed.rect(), Qt::AlignCenter, label);
            }
            const QSize wanted = greyInkIn(printed, printed.rect(), kCellFill).size();
            // On the screen: the band between the section's rule and the knob's ring, over the knob.
            const QRect knob(dial->mapTo(shownWindow, QPoint(0, 0)), dial->size());
            const QRect band(knob.center().x() - wanted.width() / 2 - 3, knob.top() - 19, wanted.width() + 7, 14);
            const QSize shown = greyInkIn(screen, band, kCellFill).size();
            EXPECT_LE(std::abs(shown.width() - wanted.width()), 1)
                << label.toStdString() << " shows " << shown.width() << " pixels wide, printed whole "
                << wanted.width();
            EXPECT_EQ(shown.height(), wanted.height()) << label.toStdString();
            ++names;
        }
        shownWindow->close();
        delete shownWindow;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_GT(names, 50) << "every window's knobs were looked at";
}

// Tab and Shift+Tab move the keys from knob to knob of the panel, as in any window; the arrow keys
// then turn the knob that has them, and only that one.
TEST_F(PanelKeysInPerson, TabAndShiftTabMoveTheKeysFromKnobToKnob)
{
    constexpr uint16_t kElement = 1; // channel 2's FX unit
    fake->poke(p::FxCompDrive, kElement, 60);
    fake->poke(p::FxCompThreshOfst, kElement, 40);
    open(0, 2);
    window->show();
    ASSERT_TRUE(lx62::mixer::testing::PersonAtWidgets::shown(window));
    QAbstractSlider* drive = panelDial(window->currentEditor(), p::FxCompDrive);
    QAbstractSlider* threshold = panelDial(window->currentEditor(), p::FxCompThreshOfst);
    ASSERT_TRUE(drive != nullptr && threshold != nullptr);
    ASSERT_TRUE(hands.click(drive, drive->rect().center()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return drive->hasFocus(); }, 3000)) << "a click gives DRIVE the keys";
    ASSERT_EQ(fake->peek(p::FxCompDrive, kElement), 60) << "the click turned nothing";

    ASSERT_TRUE(hands.key(XK_Tab));
    ASSERT_TRUE(hands.key(XK_Down));
    EXPECT_TRUE(threshold->hasFocus()) << "Tab went on to THRESH";
    EXPECT_TRUE(QTest::qWaitFor([&] { return fake->peek(p::FxCompThreshOfst, kElement) == 39; }, 3000))
        << "Down after Tab turns THRESH: " << fake->peek(p::FxCompThreshOfst, kElement);
    EXPECT_EQ(fake->peek(p::FxCompDrive, kElement), 60) << "DRIVE stays";

    ASSERT_TRUE(hands.chord(XK_Shift_L, XK_Tab));
    ASSERT_TRUE(hands.key(XK_Up));
    EXPECT_TRUE(drive->hasFocus()) << "Shift+Tab went back to DRIVE";
    EXPECT_TRUE(QTest::qWaitFor([&] { return fake->peek(p::FxCompDrive, kElement) == 61; }, 3000))
        << "Up after Shift+Tab turns DRIVE: " << fake->peek(p::FxCompDrive, kElement);
    EXPECT_EQ(fake->peek(p::FxCompThreshOfst, kElement), 39) << "THRESH stays";
}

// The windows of the strip, an amp and the reverb opened one after the other, in every order, beside
// a main window in the corner and in the middle of a 1024x768 and a 1280x1024 screen (no window
// manager's frame): each lies wholly on the screen, none on the main window's tool bar or its MIX 1 /
// MIX 2 (both screens have room for that below them), none wholly inside another, and no new one lies
// over the tool bar of one opened before where the screen has a place that keeps all these clear; on
// the larger screen the first keeps its own close, minimise and file menu off the main window.
TEST(WindowPlacement, NoNewWindowCoversTheMainWindowsControlsOrAToolBarInAnyOrder)
{
    constexpr int kBarRows = 32;
    const QRect kButtons(0, 0, 87, kBarRows); // close, minimise, file menu
    struct Opened
    {
        const char* name;
        QSize size; // of the project's panels' windows
        bool reverb;
    };
    const Opened strip{"strip", {590, 396}, false};
    const Opened amp{"amp", {528, 290}, false};
    const Opened reverb{"reverb", {466, 396}, true};
    const QSize mainSize(485, 504);
    for (const QSize screen : {QSize(1024, 768), QSize(1280, 1024)}) {
        const QRect area(QPoint(0, 0), screen);
        for (const QPoint mainAt : {QPoint(0, 0), QPoint((screen.width() - mainSize.width()) / 2,
                                                         (screen.height() - mainSize.height()) / 2)}) {
            const QRect main(mainAt, mainSize);
            const QRect mainBar(mainAt, QSize(mainSize.width(), kBarRows));
            // MIX 1 and MIX 2 at the mixer's right.
            const QList<QRect> tabs{QRect(mainAt + QPoint(432, 31), QSize(49, 34)),
                                    QRect(mainAt + QPoint(432, 67), QSize(49, 34))};
            const auto byName = [](const Opened& a, const Opened& b) { return std::string(a.name) < b.name; };
            std::vector<Opened> order{amp, reverb, strip}; // by name: every order follows
            do {
                QList<QRect> placed;
                // What a new window keeps clear where the screen has a place for that.
                QList<QRect> keptClear = tabs;
                keptClear.append(mainBar);
                std::string names;
                for (const Opened& opened : order) {
                    names += std::string(" ") + opened.name;
                    const QPoint first(opened.reverb ? main.right() - 412 : main.left(), main.bottom() + 1);
                    const QRect at(WindowPlacement::placeClear(QRect(first, opened.size), kBarRows, kButtons,
                                                               area, main, mainBar, tabs, placed),
                                   opened.size);
                    const std::string where = std::to_string(screen.width()) + "x" +
                                              std::to_string(screen.height()) + ", main at " +
                                              std::to_string(mainAt.x()) + "," + std::to_string(mainAt.y()) +
                                              ", opened" + names;
                    EXPECT_TRUE(area.contains(at)) << where;
                    EXPECT_FALSE(at.intersects(mainBar)) << where << ": over the main window's bar";
                    for (const QRect& tab : tabs) {
                        EXPECT_FALSE(at.intersects(tab))
                            << where << ": over MIX " << (&tab - tabs.data()) + 1;
                    }
                    if (placed.isEmpty() && screen.height() >= 1024) {
                        EXPECT_FALSE(kButtons.translated(at.topLeft()).intersects(main))
                            << where << ": its buttons under the main window";
                    }
                    const auto clear = [&](const QRect& window) {
                        return std::none_of(keptClear.begin(), keptClear.end(),
                                            [&](const QRect& bar) { return window.intersects(bar); });
                    };
                    bool room = false;
                    for (int y = 0; !room && y + at.height() <= screen.height(); ++y) {
                        for (int x = 0; !room && x + at.width() <= screen.width(); ++x) {
                            room = clear(QRect(QPoint(x, y), at.size()));
                        }
                    }
                    if (room) {
                        EXPECT_TRUE(clear(at)) << where << ": over the bar of a window opened before";
                    }
                    for (const QRect& before : placed) {
                        // Raised, the larger would hide the other wholly: each keeps an edge to click.
                        EXPECT_FALSE(before.adjusted(-8, -8, 8, 8).contains(at) ||
                                     at.adjusted(-8, -8, 8, 8).contains(before))
                            << where << ": one wholly inside the other, with the window at " << before.x()
                            << "," << before.y();
                    }
                    placed.append(at);
                    keptClear.append(QRect(at.topLeft(), QSize(at.width(), kBarRows)));
                }
            } while (std::next_permutation(order.begin(), order.end(), byName));
        }
    }
}
