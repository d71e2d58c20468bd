#include "mixer/app/views/SetupView.h"

#include "mixer/app/binding/ComboBoxController.h"
#include "mixer/app/binding/PushButtonController.h"
#include "mixer/app/binding/SetupData.h"
#include "mixer/app/binding/ToggleButtonController.h"
#include "mixer/app/widgets/ApplicationFonts.h"
#include "mixer/app/widgets/MyMessageBox.h"

#include "protocol/ParamIds.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>

namespace param = lx62::protocol::param;

namespace {

SetupView::Launcher& launcher()
{
    static SetupView::Launcher current;
    return current;
}

ComboBoxController* makePullDown(QWidget* parent, int x, int y, const QStringList& items)
{
    auto* box = new ComboBoxController(parent, QRect(QPoint(x, y), QPoint(x + 142, y + 19)), QPoint(124, 0),
                                       QStringLiteral(":/images/lx_btn_pulldown.png"), 15, 1, true);
    box->editable = false;
    box->alignment = Qt::AlignLeft | Qt::AlignVCenter;
    box->popupOffset = QPoint(0, 1);
    box->setFont(ApplicationFonts::font(ApplicationFonts::Ebm10Bold));
    box->textColor = Qt::white;
    box->disabledTextColor = Qt::white;
    box->listItemBackgroundColor = Qt::black;
    box->listHighlightBackgroundColor = QColor::fromRgba(0xFF109BBE);
    box->listTextColor = QColor::fromRgba(0xFF999999);
    box->listHighlightTextColor = Qt::white;
    box->listWindowColor = Qt::white;
    for (const QString& item : items) {
        box->addItem(item);
    }
    return box;
}

} // namespace

SetupView::SetupView(QWidget* parent, SetupData* setupData, QWidget* dropTarget)
    : BaseArea(parent, setupData), m_dropTarget(dropTarget)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setAcceptDrops(true);
    setGeometry(QRect(QPoint(0, 0), QPoint(480, 473)));
    QPalette palette = this->palette();
    palette.setBrush(QPalette::Window, QBrush(QPixmap(QStringLiteral(":/images/lx_62_back_setting.png"))));
    setPalette(palette);
    setAutoFillBackground(true);

    m_controlPanel = new PushButtonController(this, QPoint(28, 52),
                                              QStringLiteral(":/images/lx_btn_controlpanel.png"), false);
    connect(m_controlPanel, qOverload<>(&PushButtonController::clicked), this,
            &SetupView::slotControlPanelButtonClicked);
    m_loopback = new ToggleButtonController(this, QPoint(152, 214),
                                            QStringLiteral(":/images/lx_btn_square.png"), false);
    m_pullDowns[HpfFrequency] =
        makePullDown(this, 28, 163,
                     {QStringLiteral("40Hz"), QStringLiteral("60Hz"), QStringLiteral("80Hz"),
                      QStringLiteral("100Hz"), QStringLiteral("120Hz")});
    m_pullDowns[KnobMouseControl] =
        makePullDown(this, 28, 362, {QStringLiteral("Circular"), QStringLiteral("Linear")});
    m_pullDowns[SliderMouseControl] =
        makePullDown(this, 28, 413, {QStringLiteral("Touch"), QStringLiteral("Jump")});
    m_pullDowns[Input34Level] =
        makePullDown(this, 28, 112, {QStringLiteral("+4dBu"), QStringLiteral("-10dBV")});
    connect(m_pullDowns[HpfFrequency], &ComboBoxController::selected, this, &SetupView::slotSelectedHpf);
    connect(m_pullDowns[KnobMouseControl], &ComboBoxController::selected, this,
            &SetupView::slotSelectedKnobMouseControl);
    connect(m_pullDowns[SliderMouseControl], &ComboBoxController::selected, this,
            &SetupView::slotSelectedSliderMouseControl);
    connect(m_pullDowns[Input34Level], &ComboBoxController::selected, this,
            &SetupView::slotSelectedInput34Level);

    if (setupData != nullptr) {
        ILXParmlink* provider = setupData->parmlink();
        m_loopback->bind(param::PatchLoopbackMode, 0, provider);
        m_pullDowns[HpfFrequency]->bind(param::ChHpfFreq, 0, provider);
        m_pullDowns[Input34Level]->bind(param::HaInputGain, 2, provider);
        m_pullDowns[KnobMouseControl]->setCurrentIndex(setupData->knobMouseControl(), false);
        m_pullDowns[SliderMouseControl]->setCurrentIndex(setupData->sliderMouseControl(), false);
    }
}

void SetupView::slotSelectedHpf(int index)
{
    if (setupData() != nullptr) {
        setupData()->setHpfAll(index);
    }
}

void SetupView::slotSelectedKnobMouseControl(int index)
{
    if (setupData() != nullptr) {
        setupData()->setKnobMouseControl(index);
    }
}

void SetupView::slotSelectedSliderMouseControl(int index)
{
    if (setupData() != nullptr) {
        setupData()->setSliderMouseControl(index);
    }
}

QString SetupView::controlPanelProgram()
{
    const QSettings settings(QSettings::NativeFormat, QSettings::SystemScope, QStringLiteral("Zelvane"),
                             QStringLiteral("Zelvane Korvat USB Driver"));
    // The stored path ends with its separator.
    return settings.value(QStringLiteral("Path")).toString() + QStringLiteral("zkusb_cp.exe");
}

void SetupView::setLauncher(Launcher launcher)
{
    ::launcher() = std::move(launcher);
}

void SetupView::slotControlPanelButtonClicked()
{
    const QString program = controlPanelProgram();
    // A bare name would run whatever program of that name the search path finds first.
    const QFileInfo file(program);
    bool started = false;
    if (file.isAbsolute() && file.isFile() && file.isExecutable()) {
        started = launcher() ? launcher()(program) : QProcess::startDetached(program, {});
    }
    if (!started) {
        MyMessageBox::critical(this, tr("Could not start Control Panel."), MyMessageBox::Ok);
    }
}

void SetupView::dragEnterEvent(QDragEnterEvent* event)
{
    if (m_dropTarget != nullptr) {
        QCoreApplication::sendEvent(m_dropTarget, event);
    }
}

void SetupView::dropEvent(QDropEvent* event)
{
    // The area manager asks whether to save changed scenes before the file replaces them.
    if (m_dropTarget != nullptr) {
        QCoreApplication::sendEvent(m_dropTarget, event);
    }
}
