#include "standins/fxpanels/FxPanel.h"

#include "interfaces/LX62DeviceIds.h"
#include "mixer/app/widgets/ApplicationFonts.h"
#include "standins/fxpanels/PanelEditor.h"

namespace lx62::fxpanels {

FxPanel::FxPanel(PanelLayout layout, const Korvat::FUID& classId)
    : m_layout(std::move(layout)), m_classId(classId), m_component(m_layout.params())
{
}

FxPanel::~FxPanel()
{
    // The editor is the window's child; it may outlive the panel only if the window lives on.
    if (m_editor) {
        m_editor->setTarget(nullptr, 0);
    }
    m_component.setTarget(nullptr, 0);
}

QWidget* FxPanel::createEditor(QWidget* parent, int usbProductId)
{
    log(QStringLiteral("createEditor %1").arg(usbProductId));
    if (usbProductId != kLx62UsbProductId1 && usbProductId != kLx62UsbProductId2) {
        return nullptr;
    }
    if (!m_editor) {
        // This module holds its own copy of the application's fonts: made here, against the
        // window's screen, or the panel would print in the default font beside the mixer's.
        ApplicationFonts::create(parent);
        m_editor = new PanelEditor(parent, m_layout);
        // The panel outlives the windows: the unit an earlier window named is not this one's.
        m_unit = -1;
        rebind();
        showInfo();
    }
    return m_editor;
}

void FxPanel::setParmlink(ILXParmlink* parmlink)
{
    log(QStringLiteral("setParmlink"));
    m_parmlink = lx62::com::ComPtr<ILXParmlink>(parmlink);
    rebind();
}

void FxPanel::setUnit(int unit)
{
    log(QStringLiteral("setUnit %1").arg(unit));
    m_unit = unit;
    rebind();
    showInfo();
}

QSize FxPanel::editorSize()
{
    log(QStringLiteral("editorSize"));
    return PanelEditor::sizeFor(m_layout);
}

void FxPanel::setPaired(bool paired)
{
    log(QStringLiteral("setPaired %1").arg(paired ? 1 : 0));
    m_paired = paired;
    showInfo();
}

void FxPanel::acceptedClassIds(std::vector<Korvat::FUID>* ids)
{
    if (ids != nullptr) {
        ids->push_back(m_classId);
    }
}

void FxPanel::setSampleRate(int hz)
{
    log(QStringLiteral("setSampleRate %1").arg(hz));
    m_sampleRate = hz;
    showInfo();
}

QString FxPanel::unitText(int) const
{
    return QString();
}

void FxPanel::rebind()
{
    // Bound only once the window has named the unit: an element guessed before that would be
    // another channel's effect.
    const bool known = unitIsElement() ? m_unit >= 0 && m_unit <= 3 : m_unit >= 0;
    ILXParmlink* target = known ? m_parmlink.get() : nullptr;
    const uint16_t element = known && unitIsElement() ? static_cast<uint16_t>(m_unit) : 0;
    m_component.setTarget(target, element);
    if (m_editor) {
        m_editor->setTarget(target, element);
    }
}

void FxPanel::showInfo()
{
    if (!m_editor) {
        return;
    }
    QStringList parts;
    const QString unit = m_unit >= 0 ? unitText(m_unit) : QString();
    if (!unit.isEmpty()) {
        parts << unit;
    }
    if (m_paired) {
        parts << QStringLiteral("STEREO");
    }
    if (m_sampleRate > 0) {
        parts << QStringLiteral("%1 kHz").arg(m_sampleRate / 1000.0, 0, 'g', 4);
    }
    m_editor->setInfo(parts.join(QStringLiteral("  \u00b7  ")));
}

} // namespace lx62::fxpanels
