#include "mixer/app/widgets/MyMessageBox.h"
#include "mixer/app/widgets/MessageBoxLook.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Box = QMessageBox;

// Runs `action` on the modal box once its event loop runs.
void whenModal(std::function<void(QMessageBox&)> action)
{
    QTimer::singleShot(0, [action = std::move(action)] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        action(*box);
    });
}

struct HookReset
{
    ~HookReset() { MyMessageBox::setExecHook({}); }
};

} // namespace

struct DefaultCase
{
    const char* label;
    Box::StandardButtons buttons;
    Box::StandardButton given;
    Box::StandardButton expected; // NoButton: the box keeps its own choice
};

class MyMessageBoxDefault : public testing::TestWithParam<DefaultCase>
{
};

TEST_P(MyMessageBoxDefault, FollowsTheDefaultButtonRule)
{
    const DefaultCase& c = GetParam();
    MyMessageBox box(nullptr, Box::Warning, QStringLiteral("text"), c.buttons, c.given);
    if (c.expected == Box::NoButton) {
        EXPECT_EQ(box.defaultButton(), nullptr);
    } else {
        ASSERT_NE(box.defaultButton(), nullptr);
        EXPECT_EQ(box.standardButton(box.defaultButton()), c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    ButtonSets, MyMessageBoxDefault,
    testing::Values(
        DefaultCase{"OkCancel", Box::Ok | Box::Cancel, Box::NoButton, Box::Ok},
        DefaultCase{"OkCancelGivenCancel", Box::Ok | Box::Cancel, Box::Cancel, Box::Cancel},
        DefaultCase{"YesNo", Box::Yes | Box::No, Box::NoButton, Box::NoButton},
        DefaultCase{"YesNoGivenYes", Box::Yes | Box::No, Box::Yes, Box::Yes},
        DefaultCase{"YesNoGivenNo", Box::Yes | Box::No, Box::No, Box::No},
        // Several accept-role buttons: the last from Ok upwards wins.
        DefaultCase{"OkSaveOpen", Box::Ok | Box::Save | Box::Open, Box::NoButton, Box::Open},
        DefaultCase{"OkRetryCancel", Box::Ok | Box::Retry | Box::Cancel, Box::NoButton, Box::Retry},
        DefaultCase{"AbortRetryIgnore", Box::Abort | Box::Retry | Box::Ignore, Box::NoButton, Box::Ignore},
        DefaultCase{"SaveDiscardCancel", Box::Save | Box::Discard | Box::Cancel, Box::NoButton, Box::Save},
        DefaultCase{"GivenButtonNotInTheSet", Box::Ok | Box::Cancel, Box::Yes, Box::NoButton},
        DefaultCase{"OnlyRestoreDefaults", Box::RestoreDefaults | Box::Ok, Box::RestoreDefaults,
                    Box::RestoreDefaults}),
    [](const testing::TestParamInfo<DefaultCase>& info) { return std::string(info.param.label); });

TEST(MyMessageBox, HasTheApplicationTitleAndDialogFrame)
{
    MyMessageBox box(nullptr, Box::Question, QStringLiteral("Store?"), Box::Yes | Box::No, Box::Yes);
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Panorel LX62"));
    EXPECT_EQ(box.text(), QStringLiteral("Store?"));
    EXPECT_EQ(box.icon(), Box::Question);
    EXPECT_EQ(box.standardButtons(), Box::Yes | Box::No);
    EXPECT_TRUE(box.windowFlags().testFlag(Qt::Dialog));
    EXPECT_TRUE(box.windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint));
    // A path such as "<b>x</b>.LX62" is shown as it is, never as markup.
    EXPECT_EQ(box.textFormat(), Qt::PlainText);
}

TEST(MyMessageBox, QuestionAnswersTheClickedButton)
{
    whenModal([](QMessageBox& box) {
        EXPECT_EQ(box.icon(), Box::Question);
        EXPECT_EQ(box.windowTitle(), QStringLiteral("Panorel LX62"));
        box.button(Box::No)->click();
    });
    EXPECT_EQ(MyMessageBox::question(nullptr, QStringLiteral("Overwrite?"), Box::Yes | Box::No, Box::Yes),
              Box::No);
}

TEST(MyMessageBox, WarningAnswersTheClickedButton)
{
    whenModal([](QMessageBox& box) {
        EXPECT_EQ(box.icon(), Box::Warning);
        EXPECT_EQ(box.text(), QStringLiteral("Cannot open."));
        box.button(Box::Ok)->click();
    });
    EXPECT_EQ(MyMessageBox::warning(nullptr, QStringLiteral("Cannot open.")), Box::Ok);
}

TEST(MyMessageBox, FailedExecutionAnswersCancel)
{
    // A second exec() of a running box fails with -1.
    MyMessageBox box(nullptr, Box::Question, QStringLiteral("Again?"), Box::Yes | Box::No, Box::NoButton);
    Box::StandardButton nested = Box::NoButton;
    QTimer::singleShot(0, [&] {
        nested = box.answer(box.exec());
        box.button(Box::Yes)->click();
    });
    EXPECT_EQ(box.answer(box.exec()), Box::Yes);
    EXPECT_EQ(nested, Box::Cancel);
    EXPECT_EQ(int(nested), 0x400000);

    const HookReset reset;
    MyMessageBox::setExecHook([](MyMessageBox&) { return -1; });
    EXPECT_EQ(MyMessageBox::warning(nullptr, QStringLiteral("x"), Box::Ok | Box::Cancel), Box::Cancel);
    EXPECT_EQ(MyMessageBox::question(nullptr, QStringLiteral("x"), Box::Yes | Box::No), Box::Cancel);
}

TEST(MyMessageBox, BoxDeletedWithItsParentAnswersCancel)
{
    auto* parent = new QWidget;
    QTimer::singleShot(0, [parent] { delete parent; });
    EXPECT_EQ(MyMessageBox::question(parent, QStringLiteral("Close?"), Box::Yes | Box::No, Box::Yes),
              Box::Cancel);
}

TEST(MyMessageBox, ExecHookAnswersWithoutAPerson)
{
    const HookReset reset;
    QString seenText;
    MyMessageBox::setExecHook([&](MyMessageBox& box) {
        seenText = box.text();
        box.button(Box::Yes)->click();
        return box.result();
    });
    EXPECT_EQ(MyMessageBox::question(nullptr, QStringLiteral("Store scene?"), Box::Yes | Box::No), Box::Yes);
    EXPECT_EQ(seenText, QStringLiteral("Store scene?"));
}

// Every box the program shows, its own or any other part's, takes the application's dark look and
// stays a fixed-size dialog; a box shown before the look was given keeps the system's.
TEST(MyMessageBox, EveryBoxShownTakesTheApplicationsLook)
{
    const auto lightness = [](QMessageBox& box) {
        box.show();
        QApplication::processEvents();
        const int value = box.palette().color(box.backgroundRole()).lightness();
        box.hide();
        return value;
    };
    QMessageBox before(QMessageBox::Warning, QStringLiteral("t"), QStringLiteral("x"));
    const int systemLightness = lightness(before);

    NS_LXUtilities::giveDialogsTheApplicationLook(*qApp);
    MyMessageBox own(nullptr, QMessageBox::Question, QStringLiteral("Store?"), QMessageBox::Yes | QMessageBox::No,
                     QMessageBox::Yes);
    QMessageBox other(QMessageBox::Information, QStringLiteral("Panorel LX62"), QStringLiteral("Update"),
                      QMessageBox::Ok, nullptr, Qt::Dialog);
    for (QMessageBox* box : {static_cast<QMessageBox*>(&own), &other}) {
        EXPECT_LT(lightness(*box), 80) << box->text().toStdString();
        EXPECT_TRUE(box->windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint)) << box->text().toStdString();
        EXPECT_EQ(box->minimumSize(), box->maximumSize()) << box->text().toStdString();
    }
    EXPECT_GT(systemLightness, 80) << "the system's look is light here; the check above proves nothing";
}
