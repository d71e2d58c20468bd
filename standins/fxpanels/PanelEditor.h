// The editor widget of a stand-in panel: a header with the effect's name and what it is bound to,
// then one row per section of dials (with the device's value text under each, editable by drag or
// typing) and on/off switches, all bound to the device parameters of the panel's element.
#pragma once

#include "interfaces/ILXParmlink.h"
#include "standins/fxpanels/PanelLayout.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <vector>

class AbstractController;
class DialController;

namespace lx62::fxpanels {

// GUI thread only.
class PanelEditor : public QWidget
{
    Q_OBJECT

public:
    PanelEditor(QWidget* parent, PanelLayout layout);

    static QSize sizeFor(const PanelLayout& layout);

    // Binds every control to (its parameter, element) of the parmlink; null unbinds.
    void setTarget(ILXParmlink* parmlink, uint16_t element);
    // The text at the right of the header ("FX UNIT 2 · STEREO · 48 kHz").
    void setInfo(const QString& info);

    // The control of a parameter, null when the panel has none.
    AbstractController* control(uint16_t param) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Cell
    {
        uint16_t param;
        QRect rect;
        QString label;
        AbstractController* control;
        DialController* dial; // null for a switch
        int32_t ringOrigin = 0; // the value the dial's lit ring starts from
    };

    PanelLayout m_layout;
    QColor m_accent;
    QString m_info;
    std::vector<Cell> m_cells;
    std::vector<std::pair<QString, QRect>> m_sectionRects;
};

} // namespace lx62::fxpanels
