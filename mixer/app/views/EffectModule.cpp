#include "mixer/app/views/EffectModule.h"

#include "mixer/app/binding/PopupMenuBoxController2.h"
#include "mixer/app/binding/SetupData.h"
#include "mixer/app/binding/ToggleButtonController.h"
#include "mixer/app/widgets/ApplicationFonts.h"
#include "mixer/scenes/effects/EffectManager.h"
#include "mixer/scenes/effects/IEffectWindow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSignalBlocker>

namespace {

const QStringList kAllTypes{QStringLiteral("Ch.Strip"), QStringLiteral("Clean"), QStringLiteral("Crunch"),
                            QStringLiteral("Lead"), QStringLiteral("Drive")};

} // namespace

EffectModule::EffectModule(QWidget* parent, const QRect& geometry, int stripIndex, SetupData* setupData,
                           const QString& backgroundImage, const QPoint& origin)
    : BaseStrip(parent, stripIndex, setupData)
{
    if (!backgroundImage.isEmpty()) {
        QPalette palette = this->palette();
        palette.setBrush(QPalette::Window, QBrush(QPixmap(backgroundImage)));
        setPalette(palette);
        setAutoFillBackground(true);
    }
    setGeometry(geometry);
    setFont(ApplicationFonts::font(ApplicationFonts::Ebm8Regular));

    m_onOff = new ToggleButtonController(this, origin, QStringLiteral(":/images/lx_btn_on.png"), false);
    m_onOff->setToolTip(QStringLiteral("Activate Effect"));
    m_edit = new ToggleButtonController(this, origin + QPoint(22, 0), QStringLiteral(":/images/lx_btn_e.png"),
                                        true);
    m_edit->setEnabled(false);

    m_type = new PopupMenuBoxController2(
        this, QRect(QPoint(origin.x(), origin.y() + 26), QPoint(origin.x() + 43, origin.y() + 36)), 15, 1);
    m_type->setPopupAlways(false);
    m_type->alignment = Qt::AlignCenter;
    m_type->backgroundColor = QColor(0xff000000);
    m_type->textColor = QColor(0xffffffff);
    m_type->listItemBackgroundColor = QColor(0xff000000);
    m_type->listHighlightBackgroundColor = QColor(0xff109bbe);
    m_type->listTextColor = QColor(0xffffffff);
    m_type->listHighlightTextColor = QColor(0xffffffff);
    m_type->listWindowColor = QColor(0xffcccccc);
    m_type->popupOffset = QPoint(0, 1);
    m_type->setFont(ApplicationFonts::font(ApplicationFonts::Ebm8Regular));
    for (const QString& item : kAllTypes) {
        m_type->addItem(item, false, QVariant(QString()));
    }
    m_type->setCurrentIndex(0, false);
    m_type->show();

    connect(m_onOff, &ToggleButtonController::toggled, this, &EffectModule::slotOnOffBtnClicked);
    connect(m_edit, &ToggleButtonController::toggled, this, &EffectModule::slotEditBtnClicked);
    connect(m_type, &PullDownController::selected, this, &EffectModule::slotEffectTypeSelected);
    if (setupData != nullptr) {
        if (EffectManager* effects = setupData->effectManager()) {
            connect(effects, &EffectManager::effectOnOffValueChanged, this,
                    &EffectModule::slotEffectOnOffValueChanged);
            connect(effects, &EffectManager::effectEditValueChanged, this,
                    &EffectModule::slotEffectEditValueChanged);
        }
        connect(setupData, &SetupData::chFxTypeChanged, this, &EffectModule::slotUpdateChFxType);
    }
    updateChannel();
}

QStringList EffectModule::typeItems() const
{
    QStringList items;
    for (int i = 0; i < m_type->count(); ++i) {
        items.append(m_type->itemText(i));
    }
    return items;
}

int EffectModule::typeIndex() const
{
    return m_type->currentIndex();
}

void EffectModule::setTypeItems(bool channelStripOnly)
{
    const int remembered = m_type->currentIndex();
    const QSignalBlocker blocker(m_type);
    m_type->clear();
    for (const QString& item : channelStripOnly ? QStringList{kAllTypes.first()} : kAllTypes) {
        m_type->addItem(item, false, QVariant(QString()));
    }
    m_type->setCurrentIndex(remembered >= 0 && remembered < m_type->count() ? remembered : 0, false);
    m_type->update();
}

void EffectModule::selectType(int typeIndex)
{
    if (typeIndex >= m_type->count()) {
        setTypeItems(setupData() != nullptr && setupData()->isPaired(inputChannel()));
    }
    const QSignalBlocker blocker(m_type);
    m_type->setCurrentIndex(typeIndex, false);
    m_type->update();
}

int EffectModule::channelTypeIndex() const
{
    const int channel = inputChannel();
    return setupData()->chFxKind(channel) + setupData()->chFxType(channel);
}

void EffectModule::updateChannel()
{
    BaseStrip::updateChannel();
    const int channel = inputChannel();
    EffectManager* effects = setupData() != nullptr ? setupData()->effectManager() : nullptr;
    if (channel == -1 || effects == nullptr) {
        return;
    }
    const bool inserted = effects->isEffectInserted(channel);
    const QSignalBlocker onOffBlocker(m_onOff);
    const QSignalBlocker editBlocker(m_edit);
    m_onOff->setChecked(inserted);
    selectType(channelTypeIndex());
    m_edit->setEnabled(inserted);
    m_edit->setChecked(effects->isEditing(channel));
}

void EffectModule::insertPatchChanged()
{
    const int channel = inputChannel();
    EffectManager* effects = setupData() != nullptr ? setupData()->effectManager() : nullptr;
    if (channel == -1 || effects == nullptr) {
        return;
    }
    const bool inserted = effects->isEffectInserted(channel);
    const QSignalBlocker onOffBlocker(m_onOff);
    const QSignalBlocker editBlocker(m_edit);
    m_onOff->setChecked(inserted);
    m_edit->setEnabled(inserted);
    if (!inserted) {
        m_edit->setChecked(false);
    }
}

void EffectModule::slotChFxInsPrePatchChanged(UINT32)
{
    insertPatchChanged();
}

void EffectModule::slotChFxInsPostPatchChanged(UINT32)
{
    insertPatchChanged();
}

void EffectModule::slotOnOffBtnClicked(bool on)
{
    {
        const QSignalBlocker blocker(m_edit);
        m_edit->setEnabled(on);
        if (!on) {
            m_edit->setChecked(false);
        }
    }
    if (EffectManager* effects = setupData() != nullptr ? setupData()->effectManager() : nullptr) {
        effects->setEffectOn(inputChannel(), on);
    }
}

void EffectModule::slotEffectOnOffValueChanged(int channel, bool on)
{
    if (channel != inputChannel() || channel == -1) {
        return;
    }
    const QSignalBlocker onOffBlocker(m_onOff);
    const QSignalBlocker editBlocker(m_edit);
    m_onOff->setChecked(on);
    if (!on) {
        m_edit->setEnabled(false);
        m_edit->setChecked(false);
    }
}

void EffectModule::slotEditBtnClicked(bool on)
{
    EffectManager* effects = setupData() != nullptr ? setupData()->effectManager() : nullptr;
    if (effects == nullptr) {
        return;
    }
    // E for a minimised window brings it back: the person wants it in sight, not gone.
    const IEffectWindow* window = effects->effectWindow(inputChannel());
    if (!on && window != nullptr && window->isMinimizedWindow()) {
        const QSignalBlocker blocker(m_edit);
        m_edit->setChecked(true);
        on = true;
    }
    effects->setEditState(inputChannel(), on ? 2 : 1);
}

void EffectModule::slotEffectEditValueChanged(int channel, int state)
{
    if (channel != inputChannel() || channel == -1) {
        return;
    }
    const QSignalBlocker blocker(m_edit);
    m_edit->setEnabled(state != 0);
    m_edit->setChecked(state != 0 && state != 1);
    m_edit->update();
}

void EffectModule::slotEffectTypeSelected(int typeIndex)
{
    EffectManager* effects = setupData() != nullptr ? setupData()->effectManager() : nullptr;
    const int channel = inputChannel();
    if (effects == nullptr || channel == -1) {
        return;
    }
    if (m_onOff->isChecked() && !effects->resourceAvailable(channel, typeIndex)) {
        selectType(channelTypeIndex());
        return;
    }
    effects->changeType(channel, typeIndex);
}

void EffectModule::slotUpdateChFxType(int channel, int typeIndex)
{
    if (channel != inputChannel() || channel == -1) {
        return;
    }
    EffectManager* effects = setupData() != nullptr ? setupData()->effectManager() : nullptr;
    if (effects == nullptr || !m_onOff->isChecked() || !m_edit->isChecked()) {
        selectType(typeIndex);
        return;
    }
    const int previous = m_type->currentIndex();
    const bool changed = previous != typeIndex;
    if (changed) {
        effects->closeSlotWindowQuietly(previous);
    }
    selectType(typeIndex);
    if (changed && effects->isEffectInserted(channel)) {
        QCoreApplication::postEvent(this, new QEvent(static_cast<QEvent::Type>(kReopenEvent)));
    }
}

void EffectModule::customEvent(QEvent* event)
{
    if (event->type() != static_cast<QEvent::Type>(kReopenEvent)) {
        BaseStrip::customEvent(event);
        return;
    }
    const int channel = inputChannel();
    EffectManager* effects = setupData() != nullptr ? setupData()->effectManager() : nullptr;
    if (channel == -1 || effects == nullptr || !effects->isEffectInserted(channel)) {
        return;
    }
    // With the device gone or handed over the windows stay closed: the one of the old type was
    // closed for the change, so E goes off and opens the new one when pressed again.
    const bool deviceAway = setupData()->isBlind() || setupData()->isReleased();
    if (deviceAway || (setupData()->isPaired(channel) && (channel & 1) != 0)) {
        const QSignalBlocker blocker(m_edit);
        m_edit->setChecked(false);
    } else if (m_edit->isChecked()) {
        effects->setEditState(channel, 2);
    }
}
