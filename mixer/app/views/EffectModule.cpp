#include "mixer/app/views/EffectModule.h"

#include "mixer/app/binding/SetupData.h"
#include "mixer/app/binding/ToggleButtonController.h"
#include "mixer/app/neighbours/EffectManager.h"
#include "mixer/app/widgets/ApplicationFonts.h"

#include <QPainter>
#include <QSignalBlocker>

namespace {

const QStringList kAllTypes{QStringLiteral("Ch.Strip"), QStringLiteral("Clean"), QStringLiteral("Crunch"),
                            QStringLiteral("Lead"), QStringLiteral("Drive")};

} // namespace

EffectModule::EffectModule(QWidget* parent, const QRect& geometry, int stripIndex, SetupData* setupData,
                           const QString& backgroundImage, const QPoint& origin)
    : BaseStrip(parent, stripIndex, setupData), m_typeItems(kAllTypes)
{
    setGeometry(geometry);
    QPalette palette = this->palette();
    palette.setBrush(QPalette::Window, QBrush(QPixmap(backgroundImage)));
    setPalette(palette);
    setAutoFillBackground(true);

    m_onOff = new ToggleButtonController(this, origin, QStringLiteral(":/images/lx_btn_on.png"), false);
    m_onOff->setToolTip(QStringLiteral("Activate Effect"));
    m_edit = new ToggleButtonController(this, origin + QPoint(22, 0), QStringLiteral(":/images/lx_btn_e.png"),
                                        true);
    m_edit->setEnabled(false);
    m_typeRect = QRect(QPoint(origin.x(), origin.y() + 26), QPoint(origin.x() + 43, origin.y() + 36));
    refresh();
}

void EffectModule::setTypeItems(bool channelStripOnly)
{
    m_typeItems = channelStripOnly ? QStringList{kAllTypes.first()} : kAllTypes;
    if (m_typeIndex >= m_typeItems.size()) {
        m_typeIndex = 0;
    }
    update();
}

void EffectModule::slotChFxInsPrePatchChanged(UINT32)
{
    refresh();
}

void EffectModule::slotChFxInsPostPatchChanged(UINT32)
{
    refresh();
}

void EffectModule::refresh()
{
    const int channel = inputChannel();
    if (channel < 0 || setupData() == nullptr) {
        return;
    }
    const EffectManager* effects = setupData()->effectManager();
    const QSignalBlocker blocker(m_onOff);
    m_onOff->setChecked(effects != nullptr && effects->isEffectInserted(channel));
    m_typeIndex = setupData()->chFxKind(channel) == 0 ? 0 : 1 + setupData()->chFxType(channel);
    if (m_typeIndex >= m_typeItems.size()) {
        m_typeIndex = 0;
    }
    update();
}

void EffectModule::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(ApplicationFonts::font(ApplicationFonts::Ebm8Regular));
    painter.setPen(QColor(255, 255, 255));
    painter.drawText(m_typeRect, Qt::AlignCenter, m_typeItems.value(m_typeIndex));
}
