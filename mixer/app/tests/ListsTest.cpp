// Exclusive button groups, the pull-downs' menu box and the dialogs' list box: the keyboard and
// mouse rules.
#include "mixer/app/binding/ButtonGroup.h"
#include "mixer/app/binding/ToggleButtonController.h"
#include "mixer/app/widgets/ListBox.h"
#include "mixer/app/widgets/MenuBox.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

void mouse(QWidget* widget, QEvent::Type type, QPoint point)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, point, widget->mapToGlobal(point),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void key(QWidget* widget, int code)
{
    QKeyEvent event(QEvent::KeyPress, code, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void click(QWidget* widget)
{
    mouse(widget, QEvent::MouseButtonPress, QPoint(2, 2));
    mouse(widget, QEvent::MouseButtonRelease, QPoint(2, 2));
}

TEST(ButtonGroups, OneButtonStaysCheckedAndChangesAreSignalledOnce)
{
    QWidget parent;
    std::vector<std::unique_ptr<ToggleButtonController>> buttons;
    ButtonGroup group;
    for (int i = 0; i < 3; ++i) {
        buttons.push_back(
            std::make_unique<ToggleButtonController>(&parent, QPoint(0, 20 * i), QString(), false));
        buttons.back()->resize(20, 20);
        group.addButton(buttons.back().get());
    }
    group.addButton(buttons[0].get()); // already in: ignored
    group.checkButton(0);
    QSignalSpy changed(&group, &ButtonGroup::buttonChanged);
    QSignalSpy firstToggled(buttons[0].get(), &ToggleButtonController::toggled);

    click(buttons[0].get()); // the checked one: stays checked
    EXPECT_TRUE(buttons[0]->isChecked());
    EXPECT_EQ(changed.count(), 0);

    firstToggled.clear();
    click(buttons[2].get());
    EXPECT_TRUE(buttons[2]->isChecked());
    EXPECT_FALSE(buttons[0]->isChecked());
    EXPECT_EQ(firstToggled.count(), 0); // unchecked quietly
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 2);
    EXPECT_EQ(group.currentId(), 2);
    group.checkButton(7); // no such button
    EXPECT_EQ(group.currentId(), 2);
}

class Menu : public testing::Test
{
protected:
    Menu() : box(new MenuBox(nullptr, Qt::Widget))
    {
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->resize(100, 20 * 15);
        for (int i = 0; i < 20; ++i) {
            auto* item = new MenuBoxItem;
            item->entryRect = QRect(0, 15 * i, 100, 15);
            item->textRect = item->entryRect.adjusted(3, 1, -3, -1);
            item->text = QStringLiteral("Item %1").arg(i);
            box->addItem(item);
        }
    }
    ~Menu() override { delete box.data(); }

    QPointer<MenuBox> box;
};

TEST_F(Menu, KeysMoveTheHighlightWithinTheList)
{
    QSignalSpy highlighted(box.data(), &MenuBox::highlighted);
    key(box, Qt::Key_Up); // nothing highlighted: Up does nothing
    EXPECT_EQ(box->currentIndex(), -1);
    key(box, Qt::Key_Down);
    EXPECT_EQ(box->currentIndex(), 0);
    box->setCurrentIndex(17);
    key(box, Qt::Key_PageDown);
    EXPECT_EQ(box->currentIndex(), 19);
    key(box, Qt::Key_Down);
    EXPECT_EQ(box->currentIndex(), 19);
    box->setCurrentIndex(3);
    key(box, Qt::Key_PageUp);
    EXPECT_EQ(box->currentIndex(), 0);
    EXPECT_EQ(highlighted.count(), 3);
    EXPECT_TRUE(box->item(0)->highlighted);
    EXPECT_FALSE(box->item(3)->highlighted);
}

TEST_F(Menu, ReturnWithNothingHighlightedChoosesNothing)
{
    QSignalSpy selected(box.data(), &MenuBox::selected);
    key(box, Qt::Key_Return);
    EXPECT_EQ(selected.count(), 0);
    ASSERT_FALSE(box.isNull());
    key(box, Qt::Key_Down);
    key(box, Qt::Key_Down);
    key(box, Qt::Key_Enter);
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).toInt(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(box.isNull()); // closed and deleted
}

TEST_F(Menu, ReleaseActivatesOnlyOverAnEntry)
{
    QSignalSpy selected(box.data(), &MenuBox::selected);
    mouse(box, QEvent::MouseButtonPress, QPoint(10, 37)); // entry 2
    EXPECT_EQ(box->currentIndex(), 2);
    mouse(box, QEvent::MouseMove, QPoint(10, 400)); // off every entry
    mouse(box, QEvent::MouseButtonRelease, QPoint(10, 400));
    EXPECT_EQ(selected.count(), 0);
    mouse(box, QEvent::MouseMove, QPoint(10, 50)); // hovering entry 3 arms and highlights
    EXPECT_EQ(box->currentIndex(), 3);
    mouse(box, QEvent::MouseButtonRelease, QPoint(10, 50));
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).toInt(), 3);
}

// A dialog's scene list: twenty entries of 15 pixels.
class List : public testing::Test
{
protected:
    List() : list(new ListBox(&dialog))
    {
        dialog.resize(200, 320);
        list->setGeometry(0, 0, 120, 300);
        for (int i = 0; i < 20; ++i) {
            auto* item = new MenuBoxItem;
            item->entryRect = QRect(0, 15 * i, 120, 15);
            item->numberRect = QRect(0, 15 * i, 20, 15);
            item->textRect = QRect(22, 15 * i + 1, 95, 13);
            item->text = QStringLiteral("Scene %1").arg(i);
            list->addItem(item);
        }
    }

    QDialog dialog;
    QPointer<ListBox> list;
};

TEST_F(List, APressSelectsOnceAndReleaseActivatesNothing)
{
    QSignalSpy selected(list.data(), &MenuBox::selected);
    QSignalSpy activated(list.data(), &MenuBox::activated);
    mouse(list, QEvent::MouseButtonPress, QPoint(30, 37)); // entry 2
    mouse(list, QEvent::MouseButtonRelease, QPoint(30, 37));
    mouse(list, QEvent::MouseButtonPress, QPoint(30, 40)); // entry 2 again: nothing
    mouse(list, QEvent::MouseButtonRelease, QPoint(30, 40));
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).toInt(), 2);
    EXPECT_EQ(activated.count(), 0);
    EXPECT_FALSE(list.isNull()); // a list box does not close on a choice

    // Keys move the highlight only; Return and Escape choose and close nothing.
    QSignalSpy highlighted(list.data(), &MenuBox::highlighted);
    key(list, Qt::Key_Down);
    key(list, Qt::Key_PageDown);
    EXPECT_EQ(list->currentIndex(), 8);
    list->setCurrentIndex(17);
    key(list, Qt::Key_PageDown);
    EXPECT_EQ(list->currentIndex(), 19);
    key(list, Qt::Key_Return);
    key(list, Qt::Key_Escape);
    EXPECT_EQ(selected.count(), 1);
    EXPECT_EQ(highlighted.count(), 3);
    ASSERT_FALSE(list.isNull());
    EXPECT_TRUE(list->isVisibleTo(&dialog));
}

TEST_F(List, DoubleClickEditsTheEntryInPlaceWhenEditable)
{
    mouse(list, QEvent::MouseButtonPress, QPoint(30, 50)); // entry 3
    mouse(list, QEvent::MouseButtonDblClick, QPoint(30, 50));
    EXPECT_EQ(list->editor(), nullptr);
    list->editable = true;
    mouse(list, QEvent::MouseButtonDblClick, QPoint(30, 50));
    ASSERT_NE(list->editor(), nullptr);
    EXPECT_EQ(list->editor()->geometry(), list->item(3)->textRect);
    EXPECT_EQ(list->editor()->maxLength(), 16);
    EXPECT_EQ(list->editor()->text(), QStringLiteral("Scene 3"));
    list->editor()->setText(QStringLiteral("Encore"));
    mouse(list, QEvent::MouseMove, QPoint(30, 95)); // the pointer lights entry 6 meanwhile
    EXPECT_EQ(list->currentIndex(), 6);
    QTest::keyClick(list->editor(), Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(list->item(3)->text.toStdString(), "Encore") << "the entry edited takes the text";
    EXPECT_EQ(list->item(6)->text.toStdString(), "Scene 6");
    EXPECT_EQ(list->editor(), nullptr);
    list->setItemText(99, QStringLiteral("nowhere")); // ignored
}

TEST_F(List, TabKeepsTheFocusAndNumbersStartAtTheBase)
{
    QLineEdit other(&dialog);
    other.setGeometry(130, 0, 60, 20);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    list->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(list->hasFocus());
    QFocusEvent tabbedAway(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(list, &tabbedAway);
    EXPECT_TRUE(list->hasFocus());
    other.setFocus(Qt::MouseFocusReason);
    EXPECT_TRUE(other.hasFocus()); // a click elsewhere does take it

    // Number base 1: the entries read 1 to 20; the number's pixels differ from base 0's.
    auto numbers = [this](int base) {
        list->numberBase = base;
        list->textColor = Qt::white;
        list->itemBackgroundColor = Qt::black;
        QImage image(list->size(), QImage::Format_RGB32);
        QPainter painter(&image);
        list->render(&painter);
        return image.copy(list->item(19)->numberRect);
    };
    const QImage base0 = numbers(0);
    const QImage base1 = numbers(1);
    EXPECT_NE(base0, base1);
    QImage twenty(base1.size(), QImage::Format_RGB32);
    twenty.fill(Qt::black);
    {
        QPainter painter(&twenty);
        painter.setFont(list->font());
        painter.setPen(Qt::white);
        painter.drawText(QRect(QPoint(0, 0), base1.size()), Qt::AlignCenter, QStringLiteral("20"));
    }
    EXPECT_EQ(base1, twenty);
}

} // namespace
