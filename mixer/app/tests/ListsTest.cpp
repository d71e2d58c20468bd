// Exclusive button groups and the pull-downs' menu box: the keyboard and mouse rules.
#include "mixer/app/binding/ButtonGroup.h"
#include "mixer/app/binding/ToggleButtonController.h"
#include "mixer/app/widgets/MenuBox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalSpy>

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

} // namespace
