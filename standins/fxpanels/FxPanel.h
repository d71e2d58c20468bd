// The common part of the stand-in effect-editor panels: one editor, one component, the binding to
// the device memory and a log of the calls the effect window made (property "callLog", a
// QStringList, for tests that check the order the windows use).
#pragma once

#include "mixer/app/fxapi/LXEffectPanel.h"
#include "platform/com/ComPtr.h"
#include "standins/fxpanels/PanelComponent.h"
#include "standins/fxpanels/PanelLayout.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

namespace lx62::fxpanels {

class PanelEditor;

// GUI thread only.
class FxPanel : public QObject, public ILXEffect
{
    Q_OBJECT
    Q_INTERFACES(ILXEffect)
    Q_PROPERTY(QStringList callLog READ callLog)

public:
    FxPanel(PanelLayout layout, const Korvat::FUID& classId);
    ~FxPanel() override;

    QWidget* createEditor(QWidget* parent, int usbProductId) override;
    void setParmlink(ILXParmlink* parmlink) override;
    void setUnit(int unit) override;
    QSize editorSize() override;
    void setPaired(bool paired) override;
    Korvat::Vst::IComponent* component() override { return &m_component; }
    const Korvat::FUID* classId() override { return &m_classId; }
    void acceptedClassIds(std::vector<Korvat::FUID>* ids) override;
    void setSampleRate(int hz) override;

    QStringList callLog() const { return m_log; }

protected:
    void log(const QString& call) { m_log.append(call); }
    // Whether the unit given to setUnit addresses the device element (the channel strip's FX
    // units); the amp and the reverb have one element.
    virtual bool unitIsElement() const { return false; }
    virtual QString unitText(int unit) const;

private:
    void rebind();
    void showInfo();

    const PanelLayout m_layout;
    const Korvat::FUID m_classId;
    PanelComponent m_component;
    QPointer<PanelEditor> m_editor;
    lx62::com::ComPtr<ILXParmlink> m_parmlink;
    // -1 until the window that holds the editor names the unit: the panel binds nothing before that.
    int m_unit = -1;
    bool m_paired = false;
    int m_sampleRate = 0;
    QStringList m_log;
};

} // namespace lx62::fxpanels
