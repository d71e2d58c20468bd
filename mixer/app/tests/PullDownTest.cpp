// The pull-downs: the item index is the device value; a device value outside the list changes
// nothing, a pop-up with nothing highlighted chooses nothing, and the pop-up stays on the screen.
// A person opens them with the real pointer and works them with the keyboard, through the private X
// server (also under a window manager), so the keys go wherever the server and Qt send them.
#include "mixer/app/binding/ComboBoxController.h"
#include "mixer/app/binding/CustomComboBoxController.h"
#include "mixer/app/binding/PopupMenuBoxController2.h"
#include "mixer/app/widgets/MenuBox.h"
#include "mixer/app/widgets/PopupPlacement.h"

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "testsupport/FakeParmlink.h"
#include "testsupport/PrivateXServer.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

// Last: the X headers' macros.
#include "PersonAtWidgets.h"

using lx62::com::ComPtr;
using lx62::testsupport::FakeParmlink;

static void loadArtwork()
{
    Q_INIT_RESOURCE(mixer_app_images);
}

namespace {

constexpr uint16_t kHpf = 11; // any parameter with a few choices

class PullDowns : public testing::Test
{
protected:
    PullDowns() : fake(lx62::com::make<FakeParmlink>())
    {
        loadArtwork();
        fake->setRange(kHpf, 0, 9, false);
        owner.resize(300, 200);
        owner.move(20, 20);
    }

    void SetUp() override
    {
        LX62_SKIP_WITHOUT_X_SERVER();
        owner.show();
        ASSERT_TRUE(lx62::mixer::testing::PersonAtWidgets::shown(&owner));
    }

    // The person's keys; each is over once the application has it.
    void key(KeySym sym, int times = 1)
    {
        ASSERT_TRUE(hands.keys(sym, times)) << XKeysymToString(sym) << " never arrived";
    }
    void click(QWidget* widget, QPoint at)
    {
        ASSERT_TRUE(hands.click(widget, at)) << "the click never arrived";
    }

    void deliver() { QCoreApplication::sendPostedEvents(); }

    // A box of 4 items of 15 pixels spaced by 1, bound to the parameter holding `value`.
    std::unique_ptr<ComboBoxController> boundCombo(int value, int items = 4)
    {
        fake->poke(kHpf, 0, value);
        auto combo =
            std::make_unique<ComboBoxController>(&owner, QRect(10, 10, 80, 17), QPoint(61, 0),
                                                 QStringLiteral(":/images/lx_btn_pulldown.png"), 15, 1, true);
        for (int i = 0; i < items; ++i) {
            combo->addItem(QStringLiteral("Item %1").arg(i));
        }
        combo->bind(kHpf, 0, fake.get());
        combo->show();
        deliver();
        fake->clearLog();
        return combo;
    }

    QString painted(AbstractController* box)
    {
        box->grab();
        return dynamic_cast<PullDownModel*>(box)->boxText();
    }

    ComPtr<FakeParmlink> fake;
    QWidget owner;
    lx62::mixer::testing::PersonAtWidgets hands;
};

TEST_F(PullDowns, TheDeviceValueIsTheItemIndexAndValuesOutsideTheListAreIgnored)
{
    auto combo = boundCombo(2);
    EXPECT_EQ(combo->currentIndex(), 2);
    EXPECT_EQ(painted(combo.get()), QStringLiteral("Item 2"));
    for (const int outside : {4, 9, -1, -7}) {
        fake->deviceChange(kHpf, 0, outside);
        deliver();
        EXPECT_EQ(combo->currentIndex(), 2) << outside;
    }
    fake->deviceChange(kHpf, 0, 3);
    deliver();
    EXPECT_EQ(combo->currentIndex(), 3);
    EXPECT_TRUE(fake->writes().empty()) << "a device change is not written back";

    ComboBoxController empty(&owner, QRect(10, 40, 80, 17), QPoint(61, 0),
                             QStringLiteral(":/images/lx_btn_pulldown.png"), 15, 1, true);
    EXPECT_EQ(painted(&empty), QStringLiteral("---"));
    empty.show();
    click(&empty, QPoint(70, 5));
    EXPECT_EQ(empty.popup(), nullptr);
    EXPECT_EQ(empty.itemText(0), QString());
    EXPECT_FALSE(empty.itemData(0).isValid());
}

TEST_F(PullDowns, ChoosingWritesTheIndexOnceAndNothingHighlightedChoosesNothing)
{
    auto combo = boundCombo(1);
    QSignalSpy selected(combo.get(), &ComboBoxController::selected);
    click(combo.get(), QPoint(5, 5));
    QPointer<MenuBox> popup = combo->popup();
    ASSERT_FALSE(popup.isNull());
    EXPECT_TRUE(combo->isPressed());
    combo->showPopup(); // one list at a time
    EXPECT_EQ(combo->findChildren<MenuBox*>().size(), 1);
    // Entries top at margin + n * (15 + 1), inside the margins; the list follows the box.
    ASSERT_EQ(popup->count(), 4);
    for (int n = 0; n < 4; ++n) {
        EXPECT_EQ(popup->item(n)->entryRect, QRect(1, 1 + 16 * n, 78, 15)) << n;
        EXPECT_EQ(popup->item(n)->textRect, QRect(4, 2 + 16 * n, 72, 13)) << n;
    }
    EXPECT_EQ(popup->size(), QSize(80, 15 * 4 + 3 + 2));
    // Below the box's last row.
    EXPECT_EQ(popup->pos(), combo->mapToGlobal(QPoint(0, 16)));
    EXPECT_EQ(popup->currentIndex(), 1);

    // The current one again: nothing written, still signalled.
    key(XK_Return);
    deliver();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(popup.isNull());
    EXPECT_EQ(combo->popup(), nullptr);
    EXPECT_FALSE(combo->isPressed());
    EXPECT_TRUE(fake->writes().empty());
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).toInt(), 1);

    combo->slotOpenPopup();
    popup = combo->popup();
    ASSERT_FALSE(popup.isNull());
    key(XK_Down);
    key(XK_KP_Enter);
    deliver();
    EXPECT_EQ(fake->writes(), (std::vector<FakeParmlink::Write>{{kHpf, 0, 2}}));
    EXPECT_EQ(combo->currentIndex(), 2);

    // The device held a value outside the list: the list opens with nothing highlighted, and
    // Return there must not write -1.
    combo->setCurrentIndex(-1, false);
    fake->clearLog();
    selected.clear();
    combo->slotOpenPopup();
    popup = combo->popup();
    ASSERT_FALSE(popup.isNull());
    EXPECT_EQ(popup->currentIndex(), -1);
    key(XK_Return);
    combo->slotItemSelected(-1); // as from a list that does emit it
    deliver();
    EXPECT_TRUE(fake->writes().empty());
    EXPECT_EQ(selected.count(), 0);
    EXPECT_EQ(combo->currentIndex(), -1);
    popup->close();
}

TEST_F(PullDowns, EditableBoxRenamesTheCurrentItem)
{
    auto combo = boundCombo(0);
    combo->editable = true;
    combo->maxTextLength = 16;
    QSignalSpy edited(combo.get(), &ComboBoxController::editTextChanged);
    click(combo.get(), QPoint(5, 5)); // the text, not the arrow
    EXPECT_EQ(combo->popup(), nullptr);
    ASSERT_NE(combo->editor(), nullptr);
    EXPECT_EQ(combo->editor()->maxLength(), 16);
    EXPECT_EQ(combo->editor()->geometry(), combo->textRect);
    ASSERT_TRUE(QTest::qWaitFor([&] { return combo->editor()->hasFocus(); }, 3000));
    ASSERT_TRUE(hands.type("Live set"));
    key(XK_Return);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("Live set"));
    ASSERT_EQ(edited.count(), 1);
    EXPECT_EQ(edited.at(0).at(0).toString(), QStringLiteral("Live set"));
    click(combo.get(), QPoint(70, 5)); // the arrow opens the list
    ASSERT_NE(combo->popup(), nullptr);
    combo->popup()->close();
}

TEST_F(PullDowns, CustomGeometryLaysEntriesOutFromTheItemImage)
{
    const QString image = QStringLiteral(":/images/iom_bak_textbox_pulldown.png");
    const QPixmap rows(image);
    ASSERT_FALSE(rows.isNull());
    ComboBoxController combo(&owner, QRect(10, 10, 120, 17), QPoint(101, 0),
                             QStringLiteral(":/images/lx_btn_pulldown.png"), QSize(200, 300), QPoint(4, 6),
                             image, QRect(4, 6, 20, rows.height() / 2), QRect(30, 6, 150, rows.height() / 2),
                             2, true);
    for (int i = 0; i < 3; ++i) {
        combo.addItem(QStringLiteral("Scene %1").arg(i));
    }
    const int pitch = rows.height() / 2 + 2;
    for (int n = 0; n < 3; ++n) {
        const ComboBoxItem* entry = combo.item(n);
        EXPECT_EQ(entry->itemRect, QRect(4, 6 + n * pitch, rows.width(), rows.height() / 2)) << n;
        EXPECT_EQ(entry->numberRect, QRect(4, 6 + n * pitch, 20, rows.height() / 2)) << n;
        EXPECT_EQ(entry->textRect, QRect(33, 7 + n * pitch, 144, rows.height() / 2 - 2)) << n;
    }
    combo.slotOpenPopup();
    ASSERT_NE(combo.popup(), nullptr);
    EXPECT_EQ(combo.popup()->size(), QSize(200, 300));
    combo.popup()->close();
}

TEST_F(PullDowns, StripBoxOpensOneItemOnlyWhenAskedToAndShowsNothingWhenEmpty)
{
    PopupMenuBoxController2 box(&owner, QRect(10, 10, 60, 14), 13, 0);
    EXPECT_EQ(painted(&box), QString());
    box.addItem(QStringLiteral("INS.FX"));
    box.setPopupAlways(false);
    box.slotOpenPopup();
    EXPECT_EQ(box.popup(), nullptr);
    box.setPopupAlways(true);
    box.slotOpenPopup();
    ASSERT_NE(box.popup(), nullptr);
    EXPECT_EQ(box.popup()->alignment, Qt::AlignLeft | Qt::AlignVCenter);
    box.popup()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(box.popup(), nullptr);

    box.addItem(QStringLiteral("MON.FX"));
    box.setPopupAlways(false);
    box.bind(kHpf, 0, fake.get());
    deliver();
    fake->clearLog();
    QSignalSpy selected(&box, &PopupMenuBoxController2::selected);
    box.slotOpenPopup();
    ASSERT_NE(box.popup(), nullptr);
    key(XK_Down, 2);
    key(XK_Return);
    EXPECT_EQ(fake->writes(), (std::vector<FakeParmlink::Write>{{kHpf, 0, 1}}));
    EXPECT_EQ(selected.count(), 1);
    EXPECT_EQ(painted(&box), QStringLiteral("MON.FX"));
    // A box deleted with its list open takes the list with it.
    auto* doomed = new PopupMenuBoxController2(&owner, QRect(10, 40, 60, 14), 13, 0);
    doomed->addItem(QStringLiteral("A"));
    doomed->slotOpenPopup();
    QPointer<MenuBox> open = doomed->popup();
    ASSERT_FALSE(open.isNull());
    delete doomed;
    EXPECT_TRUE(open.isNull());
}

TEST(PopupPlacement, PopupsAreMovedIntoTheAvailableArea)
{
    const QRect screen(0, 0, 1024, 740); // available area above a task bar
    struct Case
    {
        QRect popup;
        QPoint shift;
    };
    for (const Case& c : {
             Case{QRect(100, 100, 200, 300), QPoint(0, 0)},      // inside
             Case{QRect(900, 600, 200, 300), QPoint(-76, -160)}, // bottom right: up and left
             Case{QRect(-30, -5, 200, 300), QPoint(30, 5)},      // top left
             Case{QRect(0, 0, 1024, 740), QPoint(0, 0)},         // exactly the area
             Case{QRect(100, 600, 200, 1000), QPoint(0, -600)},  // taller than the area: top kept inside
             Case{QRect(-50, 100, 1200, 100), QPoint(50, 0)},    // wider: left edge kept inside
         }) {
        EXPECT_EQ(NS_LXUtilities::popupCorrection(c.popup, screen), c.shift)
            << c.popup.x() << "," << c.popup.y();
    }

    // On the real (offscreen) screen, a list opened at its bottom right ends up inside.
    QScreen* primary = QGuiApplication::primaryScreen();
    ASSERT_NE(primary, nullptr);
    const QRect available = primary->availableGeometry();
    QWidget popup(nullptr, Qt::Popup);
    popup.resize(120, 200);
    popup.move(available.right() - 40, available.bottom() - 50);
    NS_LXUtilities::fitPopupOnScreen(&popup);
    EXPECT_TRUE(available.contains(QRect(popup.pos(), popup.size())));
}

// The effect windows' preset list under a box 120 wide: rows of 15 pixels spaced by 1 in a list
// area 160 pixels high, a 13-pixel scroll bar 2 pixels to its right; the frame is wider than the
// box by the bar and the gap.
class ScrollingList : public PullDowns
{
protected:
    std::unique_ptr<CustomComboBoxController> presetList(int rows)
    {
        auto combo = std::make_unique<CustomComboBoxController>(
            &owner, QRect(10, 10, 120, 17), QPoint(101, 0), QStringLiteral(":/images/lx_btn_pulldown.png"),
            15, 1, true);
        combo->setListFrameStyle(
            QSize(135, 162), QRect(1, 1, 117, 160), QRect(120, 1, 13, 160),
            QStringLiteral(":/images/iom_nsw_scr_up_1.png"), QStringLiteral(":/images/iom_nsw_scr_dow_1.png"),
            QStringLiteral(":/images/iom_skb_up.png"), QStringLiteral(":/images/iom_skb_dow.png"),
            QStringLiteral(":/images/iom_skb_mid.png"), QStringLiteral(":/images/iom_skb_gap.png"), true);
        for (int i = 0; i < rows; ++i) {
            combo->addItem(QStringLiteral("Preset %1").arg(i));
        }
        return combo;
    }

    static void wheelTowardsUser(QWidget* widget)
    {
        const QPoint inside(5, 5);
        QWheelEvent event(inside, widget->mapToGlobal(inside), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(widget, &event);
    }
};

TEST_F(ScrollingList, ThirtyRowsShowTenAndScrollToKeepTheHighlightInView)
{
    auto combo = presetList(30);
    EXPECT_EQ(combo->item(29)->itemRect, QRect(0, 29 * 16, 117, 15));
    combo->show();
    click(combo.get(), QPoint(5, 5));
    QPointer<ComboBoxListFrame> frame = combo->listFrame();
    ASSERT_FALSE(frame.isNull());
    ASSERT_NE(frame->scrollBar(), nullptr);
    EXPECT_EQ(frame->visibleRows(), 10);
    EXPECT_EQ(frame->scrollBar()->minimum(), 0);
    EXPECT_EQ(frame->scrollBar()->maximum(), 20);
    EXPECT_TRUE(frame->scrollBar()->isVisibleTo(frame));
    EXPECT_EQ(frame->size(), QSize(135, 162));
    MenuBox* box = frame->menuBox();
    ASSERT_EQ(box, combo->popup());
    EXPECT_EQ(box->size(), QSize(117, 30 * 16 - 1));

    // Down from nothing to row 9 keeps the list still; rows 10 to 14 scroll it to position 5.
    key(XK_Down, 10);
    EXPECT_EQ(box->currentIndex(), 9);
    EXPECT_EQ(frame->position(), 0);
    key(XK_Down, 5);
    EXPECT_EQ(box->currentIndex(), 14);
    EXPECT_EQ(frame->position(), 5);
    EXPECT_EQ(frame->scrollArea()->verticalScrollBar()->value(), 5 * 16);
    // Up to row 3: the list follows it to position 3.
    key(XK_Up, 11);
    EXPECT_EQ(box->currentIndex(), 3);
    EXPECT_EQ(frame->position(), 3);
    EXPECT_EQ(frame->scrollArea()->verticalScrollBar()->value(), 3 * 16);

    // The wheel turned towards the user brings the next row into view; away, the previous one.
    wheelTowardsUser(box);
    EXPECT_EQ(frame->position(), 4);
    frame->slotMouseWheelScrollDown();
    frame->slotMouseWheelScrollDown();
    EXPECT_EQ(frame->position(), 2);
    frame->scrollBar()->setValue(20);
    wheelTowardsUser(box);
    EXPECT_EQ(frame->position(), 20); // at the end already

    // Choosing an entry closes the frame and writes the index.
    combo->bind(kHpf, 0, fake.get());
    fake->setRange(kHpf, 0, 29, false);
    deliver();
    fake->clearLog();
    key(XK_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frame.isNull());
    EXPECT_EQ(combo->popup(), nullptr);
    EXPECT_EQ(fake->writes(), (std::vector<FakeParmlink::Write>{{kHpf, 0, 3}}));

    // Opened again on that entry; a device value far down scrolls it into view at once.
    fake->deviceChange(kHpf, 0, 27);
    deliver();
    click(combo.get(), QPoint(5, 5));
    frame = combo->listFrame();
    ASSERT_FALSE(frame.isNull());
    EXPECT_EQ(frame->position(), 18);
    // Escape closes it and chooses nothing.
    fake->clearLog();
    key(XK_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frame.isNull());
    EXPECT_TRUE(fake->writes().empty());
    EXPECT_EQ(combo->currentIndex(), 27);
}

TEST_F(ScrollingList, RowsThatFitHideTheScrollBarAndShrinkTheFrame)
{
    auto combo = presetList(6);
    combo->slotOpenPopup();
    ComboBoxListFrame* frame = combo->listFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->scrollBar()->isVisibleTo(frame));
    // 6 rows are 95 pixels: 65 fewer than the area; narrower by the bar's 13 and the gap of 2.
    EXPECT_EQ(frame->size(), QSize(135 - 13 - 2, 162 - 65));
    EXPECT_EQ(frame->scrollArea()->height(), 95);
    // The list spans the frame inside the margins.
    EXPECT_EQ(combo->listRect(), QRect(QPoint(1, 1), QPoint(118, 160)));
    frame->close();

    // Without a frame style the pop-up is as wide as the box and as high as the rows.
    CustomComboBoxController plain(&owner, QRect(10, 40, 120, 17), QPoint(101, 0),
                                   QStringLiteral(":/images/lx_btn_pulldown.png"), 15, 1, true);
    for (int i = 0; i < 4; ++i) {
        plain.addItem(QStringLiteral("Preset %1").arg(i));
    }
    plain.slotOpenPopup();
    ASSERT_NE(plain.listFrame(), nullptr);
    EXPECT_EQ(plain.listFrame()->size(), QSize(120, 4 * 16 - 1 + 2)); // no spacing below the last row
    EXPECT_EQ(plain.listFrame()->scrollBar(), nullptr);
    plain.listFrame()->close();
}

} // namespace
