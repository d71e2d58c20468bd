// The message boxes as the X server holds them: the colours on the screen, the size hints a window
// manager reads, and what a window manager (openbox, in its entry) then offers on the frame.
#include "mixer/app/widgets/MessageBoxLook.h"
#include "mixer/app/widgets/MyMessageBox.h"

#include "testsupport/ShownOnScreen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// Last: Xlib's macros (None, Status, ...) break the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

struct DisplayCloser
{
    void operator()(Display* display) const { XCloseDisplay(display); }
};

std::vector<std::string> atomProperty(Display* display, ::Window window, const char* name)
{
    std::vector<std::string> names;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1024, False, XA_ATOM, &type,
                           &format, &count, &after, &data) == Success &&
        data) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count; ++i) {
            char* atomName = XGetAtomName(display, atoms[i]);
            names.emplace_back(atomName);
            XFree(atomName);
        }
        XFree(data);
    }
    return names;
}

// A window manager runs on the server when the root window names its check window.
bool windowManagerRuns(Display* display)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False),
                       0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data);
    if (data) {
        XFree(data);
    }
    return count == 1;
}

} // namespace

// The mixer's own question and a box another part makes with the plain dialog flags, both shown
// after the program gave the look: dark on the screen, a smallest size equal to the largest in the
// hints, and under a window manager a frame without maximise or resize.
TEST(MessageBoxOnScreen, IsDarkAndFixedSizeAsTheServerHoldsIt)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
        GTEST_SKIP() << "runs on the private X server of its entries";
    }
    const std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    ASSERT_NE(display, nullptr);
    const bool managed = windowManagerRuns(display.get());

    NS_LXUtilities::giveDialogsTheApplicationLook(*qApp);
    MyMessageBox own(nullptr, QMessageBox::Question, QStringLiteral("Save the changes to the scene?"),
                     QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    QMessageBox other(QMessageBox::Warning, QStringLiteral("Panorel LX62"), QStringLiteral("The update failed."),
                      QMessageBox::Ok, nullptr, Qt::Dialog);
    // The widget kit puts its stock pictures on the buttons as it makes them (on an X desktop, balls
    // on Yes and No); shown with the look, the buttons carry words only, as every other button of
    // the program.
    const auto pictured = [](const QMessageBox& box) {
        const QList<QAbstractButton*> buttons = box.buttons();
        return std::count_if(buttons.begin(), buttons.end(),
                             [](const QAbstractButton* button) { return !button->icon().isNull(); });
    };
    EXPECT_GT(pictured(own), 0) << "the kit puts no pictures on buttons here: the check below proves nothing";
    for (QMessageBox* box : {static_cast<QMessageBox*>(&own), &other}) {
        SCOPED_TRACE(box->text().toStdString());
        box->show();
        QImage shot;
        ASSERT_TRUE(lx62::testing::grabWhenDrawn(*box, shot));
        EXPECT_EQ(pictured(*box), 0) << "buttons with the kit's pictures";
        // The box's own background, a corner away from its icon, text and buttons.
        EXPECT_LT(QColor(shot.pixel(2, 2)).lightness(), 80);

        const ::Window window = ::Window(box->winId());
        XSizeHints hints{};
        long supplied = 0;
        ASSERT_TRUE(XGetWMNormalHints(display.get(), window, &hints, &supplied));
        ASSERT_TRUE((hints.flags & PMinSize) && (hints.flags & PMaxSize));
        EXPECT_EQ(hints.min_width, hints.max_width);
        EXPECT_EQ(hints.min_height, hints.max_height);

        if (managed) {
            // The window manager says what its frame offers once it took the box up.
            std::vector<std::string> actions;
            ASSERT_TRUE(QTest::qWaitFor([&] {
                actions = atomProperty(display.get(), window, "_NET_WM_ALLOWED_ACTIONS");
                return !actions.empty();
            }));
            for (const char* refused :
                 {"_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT", "_NET_WM_ACTION_RESIZE"}) {
                EXPECT_EQ(std::count(actions.begin(), actions.end(), std::string(refused)), 0) << refused;
            }
            EXPECT_EQ(std::count(actions.begin(), actions.end(), std::string("_NET_WM_ACTION_CLOSE")), 1);
        }
        box->hide();
    }
}
