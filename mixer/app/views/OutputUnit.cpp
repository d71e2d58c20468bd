#include "mixer/app/views/OutputUnit.h"

#include "mixer/app/binding/SetupData.h"
#include "mixer/app/binding/ToggleButtonController.h"
#include "mixer/app/widgets/ApplicationFonts.h"
#include "mixer/app/widgets/MyMessageBox.h"

#include <QApplication>
#include <QCursor>
#include <QPainter>
#include <QPen>
#include <QShortcut>
#include <QSignalBlocker>

#include <algorithm>

// --- OutputTabGroup ------------------------------------------------------------------------------

OutputTabGroup::OutputTabGroup(QObject* parent) : ButtonGroup(parent) {}

void OutputTabGroup::addButton(QObject* button)
{
    auto* toggle = qobject_cast<ToggleButtonController*>(button);
    if (toggle == nullptr || indexOf(toggle) >= 0) {
        return;
    }
    ButtonGroup::addButton(toggle);
    m_members.push_back(toggle);
    connect(toggle, &ToggleButtonController::entered, this, &OutputTabGroup::slotMouseEntered);
    connect(toggle, &ToggleButtonController::leaved, this, &OutputTabGroup::slotMouseLeaved);
    connect(toggle, &ToggleButtonController::mouseDrag, this, &OutputTabGroup::slotMouseDrag);
}

int OutputTabGroup::indexOf(QObject* button) const
{
    const auto it = std::find(m_members.begin(), m_members.end(), button);
    return it == m_members.end() ? -1 : int(it - m_members.begin());
}

void OutputTabGroup::slotMouseEntered()
{
    if (const int id = indexOf(sender()); id >= 0) {
        emit mouseEntered(id);
    }
}

void OutputTabGroup::slotMouseLeaved()
{
    if (const int id = indexOf(sender()); id >= 0) {
        emit mouseLeaved(id);
    }
}

void OutputTabGroup::slotMouseDrag()
{
    if (const int id = indexOf(sender()); id >= 0) {
        emit mouseDrag(id);
    }
}

// --- TabPage -------------------------------------------------------------------------------------

TabPage::TabPage(QWidget* mainWindow, const QPolygon& polygon) : QWidget(mainWindow), m_polygon(polygon)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAutoFillBackground(false);
    setGeometry(QRect(QPoint(0, 0), QPoint(941, 543)));
}

void TabPage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QPen pen(QColor(140, 0, 0));
    pen.setCosmetic(true);
    pen.setStyle(Qt::SolidLine);
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::BevelJoin);
    painter.setPen(pen);
    painter.drawPolyline(m_polygon);
}

// --- OutputUnit ----------------------------------------------------------------------------------

OutputUnit::OutputUnit(QWidget* parent, SetupData* setupData)
    : QWidget(parent), m_group(new OutputTabGroup(this)), m_setupData(setupData)
{
    resize(49, 142);
    const QStringList captions{QStringLiteral("MIX 1"), QStringLiteral("MIX 2")};
    for (int index = 0; index < kTabCount; ++index) {
        auto* tab = new ToggleButtonController(this, QPoint(0, 36 * index),
                                               QStringLiteral(":/images/lx_output_tab.png"), true);
        tab->setFont(ApplicationFonts::font(ApplicationFonts::Ebm8Expanded));
        tab->setCaption(captions.at(index));
        m_group->addButton(tab);
        m_tabs.push_back(tab);
    }
    m_tabs.front()->setChecked(true);
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_1), this), &QShortcut::activated, this,
            &OutputUnit::selectOut1);
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_2), this), &QShortcut::activated, this,
            &OutputUnit::selectOut2);

    connect(m_group, &ButtonGroup::buttonChanged, this, &OutputUnit::slotOutputRadioButtonChanged);
    connect(m_group, &ButtonGroup::buttonPressed, this, &OutputUnit::slotOutputRadioButtonPressed);
    connect(m_group, &ButtonGroup::buttonReleased, this, &OutputUnit::slotOutputRadioButtonReleased);
    connect(m_group, &OutputTabGroup::mouseEntered, this, &OutputUnit::slotOutputRadioButtonMouseEntered);
    connect(m_group, &OutputTabGroup::mouseLeaved, this, &OutputUnit::slotOutputRadioButtonMouseLeaved);
    connect(m_group, &OutputTabGroup::mouseDrag, this, &OutputUnit::slotOutputRadioButtonMouseDrag);
    if (m_setupData != nullptr) {
        connect(m_setupData, &SetupData::outputChannelChanged, this, &OutputUnit::slotOutputChannelChanged);
        slotOutputChannelChanged(m_setupData->outputChannel());
    }
}

OutputUnit::~OutputUnit()
{
    closeTabPage();
    if (m_dragging) {
        QApplication::restoreOverrideCursor();
    }
}

ToggleButtonController* OutputUnit::tab(int index) const
{
    return index >= 0 && index < int(m_tabs.size()) ? m_tabs[size_t(index)] : nullptr;
}

QPolygon OutputUnit::tabPolygon(int tab)
{
    if (tab == 0) {
        return QPolygon({QPoint(432, 30), QPoint(2, 30), QPoint(2, 479), QPoint(431, 479), QPoint(431, 64),
                         QPoint(432, 64), QPoint(432, 64), QPoint(432, 64)});
    }
    return QPolygon({QPoint(432, 66), QPoint(431, 66), QPoint(431, 30), QPoint(2, 30), QPoint(2, 479),
                     QPoint(431, 479), QPoint(431, 100), QPoint(432, 100)});
}

void OutputUnit::slotOutputRadioButtonChanged(int index)
{
    if (m_setupData != nullptr) {
        m_setupData->setOutputChannel(index);
    }
}

void OutputUnit::slotOutputChannelChanged(int index)
{
    if (index < 0 || index >= int(m_tabs.size())) {
        return;
    }
    const QSignalBlocker blocker(m_group);
    m_tabs[size_t(index)]->setChecked(true);
}

void OutputUnit::selectOut(int index)
{
    if (index >= 0 && index < int(m_tabs.size())) {
        m_tabs[size_t(index)]->setChecked(true);
    }
}

void OutputUnit::selectOut1()
{
    selectOut(0);
}

void OutputUnit::selectOut2()
{
    selectOut(1);
}

void OutputUnit::selectOut3()
{
    selectOut(2);
}

void OutputUnit::selectOut4()
{
    selectOut(3);
}

void OutputUnit::closeTabPage()
{
    if (m_tabPage != nullptr) {
        m_tabPage->close();
        m_tabPage = nullptr;
    }
}

void OutputUnit::slotOutputRadioButtonPressed(int index)
{
    if (m_tabPage != nullptr || m_setupData == nullptr || m_setupData->viewType() != 0) {
        return;
    }
    m_tabPage = new TabPage(window(), tabPolygon(index));
    m_tabPage->show();
    m_tabPage->raise();
    m_pressPosition = QCursor::pos();
}

void OutputUnit::slotOutputRadioButtonMouseEntered(int)
{
    if (m_tabPage != nullptr) {
        m_tabPage->show();
    }
}

void OutputUnit::slotOutputRadioButtonMouseLeaved(int)
{
    if (m_tabPage != nullptr) {
        m_tabPage->hide();
    }
}

void OutputUnit::slotOutputRadioButtonMouseDrag(int)
{
    if (m_tabPage == nullptr || m_dragging) {
        return;
    }
    if ((QCursor::pos() - m_pressPosition).manhattanLength() >= QApplication::startDragDistance()) {
        QApplication::setOverrideCursor(Qt::DragCopyCursor);
        m_dragging = true;
    }
}

void OutputUnit::slotOutputRadioButtonReleased(int index)
{
    closeTabPage();
    if (!m_dragging) {
        return;
    }
    m_dragging = false;
    const QPoint cursor = mapFromGlobal(QCursor::pos());
    for (int other = 0; other < int(m_tabs.size()); ++other) {
        if (other == index || !m_tabs[size_t(other)]->geometry().contains(cursor)) {
            continue;
        }
        QApplication::restoreOverrideCursor();
        const QString text = tr("Copy Mix %1 settings to Mix %2 settings?").arg(index + 1).arg(other + 1);
        if (MyMessageBox::question(this, text, MyMessageBox::Yes | MyMessageBox::No, MyMessageBox::Yes) ==
                MyMessageBox::Yes &&
            m_setupData != nullptr) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            m_setupData->copyMix(index, other);
            QApplication::restoreOverrideCursor();
        }
        return;
    }
    QApplication::restoreOverrideCursor();
}
