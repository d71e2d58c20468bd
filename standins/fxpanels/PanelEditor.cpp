#include "standins/fxpanels/PanelEditor.h"

#include "mixer/app/binding/AppEvents.h"
#include "mixer/app/binding/DialController.h"
#include "mixer/app/binding/TextSliderController.h"
#include "mixer/app/binding/ToggleButtonController.h"
#include "mixer/app/widgets/ApplicationFonts.h"
#include "mixer/app/widgets/CDial.h"
#include "platform/com/ComApi.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace lx62::fxpanels {

namespace {

constexpr int kMargin = 10;
constexpr int kHeaderHeight = 36;
constexpr int kCellWidth = 62;
constexpr int kSectionTitle = 18;
constexpr int kCellHeight = 80;
constexpr int kSectionGap = 8;
constexpr int kKnobSize = 36;
constexpr int kSectionPadding = 4;
constexpr int kSwitchCellWidth = 48;
constexpr int kLabelPadding = 8;
constexpr int kFieldWidth = kCellWidth - 6;
constexpr double kSweep = 135.0;

const QColor kBackground(0x1c, 0x1c, 0x1c);
const QColor kSectionFill(0x26, 0x26, 0x26);
const QColor kSectionEdge(0x3a, 0x3a, 0x3a);
const QColor kLabel(0xb4, 0xb4, 0xb4);
const QColor kTrack(0x0e, 0x0e, 0x0e);

QFont labelFont()
{
    return ApplicationFonts::font(ApplicationFonts::Ebm7Regular);
}

// The label font narrowed as far as a name needs to fit `width`: only where the panel's width
// leaves its cell narrower than the name (the windows keep their sizes, which their places on a
// small screen rely on).
QFont labelFont(const QString& label, int width)
{
    QFont font = labelFont();
    for (int stretch = QFont::Unstretched; stretch >= QFont::Condensed; stretch -= 5) {
        font.setStretch(stretch);
        if (QFontMetrics(font).horizontalAdvance(label) <= width) {
            return font;
        }
    }
    font.setStretch(QFont::Unstretched);
    for (qreal size = font.pointSizeF() - 0.5; size >= 5.0; size -= 0.5) {
        font.setPointSizeF(size);
        if (QFontMetrics(font).horizontalAdvance(label) <= width) {
            break;
        }
    }
    return font;
}

QString labelOf(const PanelControl& control)
{
    // Capitals, as the panels print every name.
    return QString::fromLatin1(control.label).toUpper();
}

// A switch needs less room than a knob with its value.
int leastCellWidth(const PanelControl& control)
{
    return control.kind == ControlKind::Switch ? kSwitchCellWidth : kCellWidth;
}

// A cell wide enough for its name in the labels' one font.
int wantedCellWidth(const PanelControl& control)
{
    const int label = QFontMetrics(labelFont()).horizontalAdvance(labelOf(control));
    return std::max(leastCellWidth(control), label + kLabelPadding);
}

int naturalWidth(const PanelSection& section)
{
    int width = 2 * kSectionPadding;
    for (const PanelControl& control : section.controls) {
        width += wantedCellWidth(control);
    }
    return width;
}

// The cells' widths in a box `width` wide: each as wide as its name wants where there is room;
// else each its least and the rest shared by what the names want more.
std::vector<int> cellWidths(const PanelSection& section, int width)
{
    const int room = width - 2 * kSectionPadding;
    std::vector<int> widths;
    int wanted = 0;
    int least = 0;
    for (const PanelControl& control : section.controls) {
        widths.push_back(wantedCellWidth(control));
        wanted += widths.back();
        least += leastCellWidth(control);
    }
    if (wanted <= room || wanted == least) {
        return widths;
    }
    const int spare = std::max(0, room - least);
    for (std::size_t i = 0; i < widths.size(); ++i) {
        const int floor = leastCellWidth(section.controls[i]);
        widths[i] = floor + (widths[i] - floor) * spare / (wanted - least);
    }
    return widths;
}

// Where each section's box goes: a row of its own as wide as the panel, or at the right end of the
// row before, as wide as its controls (the row's first section then ends before it).
struct Arrangement
{
    QSize size;
    std::vector<QRect> boxes; // one per section, in order
};

Arrangement arrange(const PanelLayout& layout)
{
    std::vector<std::vector<std::size_t>> rows;
    for (std::size_t i = 0; i < layout.sections.size(); ++i) {
        if (rows.empty() || layout.sections[i].placement == PanelSection::Placement::NewRow) {
            rows.emplace_back();
        }
        rows.back().push_back(i);
    }
    // As wide as the section of most controls at a knob's width each; wider only where a row's
    // boxes need it.
    std::size_t most = 1;
    for (const PanelSection& section : layout.sections) {
        most = std::max(most, section.controls.size());
    }
    int inner = static_cast<int>(most) * kCellWidth + 2 * kSectionPadding;
    for (const std::vector<std::size_t>& row : rows) {
        if (row.size() < 2) {
            continue;
        }
        int width = -kSectionGap;
        for (const std::size_t i : row) {
            width += naturalWidth(layout.sections[i]) + kSectionGap;
        }
        inner = std::max(inner, width);
    }
    Arrangement arranged;
    arranged.boxes.resize(layout.sections.size());
    const int rowHeight = kSectionTitle + kCellHeight;
    int y = kHeaderHeight;
    for (const std::vector<std::size_t>& row : rows) {
        int right = kMargin + inner;
        for (auto i = row.rbegin(); i + 1 != row.rend(); ++i) {
            const int width = naturalWidth(layout.sections[*i]);
            arranged.boxes[*i] = QRect(right - width, y, width, rowHeight);
            right -= width + kSectionGap;
        }
        arranged.boxes[row.front()] = QRect(kMargin, y, right - kMargin, rowHeight);
        y += rowHeight + kSectionGap;
    }
    arranged.size = QSize(2 * kMargin + inner, y - kSectionGap + kMargin + 4);
    return arranged;
}

} // namespace

QSize PanelEditor::sizeFor(const PanelLayout& layout)
{
    return arrange(layout).size;
}

PanelEditor::PanelEditor(QWidget* parent, PanelLayout layout)
    : QWidget(parent), m_layout(std::move(layout)), m_accent(QRgb(m_layout.accent))
{
    const Arrangement arranged = arrange(m_layout);
    resize(arranged.size);
    for (std::size_t i = 0; i < m_layout.sections.size(); ++i) {
        const PanelSection& section = m_layout.sections[i];
        const QRect box = arranged.boxes[i];
        m_sectionRects.emplace_back(QString::fromLatin1(section.title), box);
        int x = box.left() + kSectionPadding;
        const int y = box.top();
        const std::vector<int> widths = cellWidths(section, box.width());
        for (std::size_t c = 0; c < section.controls.size(); ++c) {
            const PanelControl& control = section.controls[c];
            const int cellW = widths[c];
            const QRect cell(x, y + kSectionTitle, cellW, kCellHeight);
            Cell made{control.param, cell, labelOf(control), nullptr, nullptr};
            if (control.kind == ControlKind::Knob) {
                auto* dial = new DialController(
                    this, QRect(cell.x() + (cellW - kKnobSize) / 2, cell.y() + 20, kKnobSize, kKnobSize),
                    QStringLiteral(":/images/fx_knob.png"));
                dial->dial()->setNSubImages(121);
                dial->dial()->setMinimumDegree(-kSweep);
                dial->dial()->setMaximumDegree(kSweep);
                dial->dial()->setDragMode(CDial::Linear);
                dial->dial()->updateDial();
                // Tab and Shift+Tab go from knob to knob; the value field below a knob edits the same
                // parameter and is reached by a click.
                dial->dial()->setFocusPolicy(Qt::StrongFocus);
                dial->setToolTip(made.label);
                dial->setObjectName(QStringLiteral("dial%1").arg(control.param));
                connect(dial->dial(), &CDial::valueChanged, this, [this] { update(); });
                auto* field =
                    new TextSliderController(this, QRect(cell.x() + (cellW - kFieldWidth) / 2, cell.y() + 60,
                                                         kFieldWidth, 15));
                field->setBackgroundColor(kTrack);
                field->setTextColor(QColor(0xe8, 0xe8, 0xe8));
                field->setAlignment(Qt::AlignCenter);
                field->setFont(ApplicationFonts::font(ApplicationFonts::Ebm7Regular));
                field->setUnit(QString::fromLatin1(control.unit));
                field->setToolTip(made.label);
                field->setObjectName(QStringLiteral("field%1").arg(control.param));
                made.control = dial;
                made.dial = dial;
                m_cells.push_back(made);
                m_cells.push_back({control.param, cell, QString(), field, nullptr});
            } else {
                auto* button =
                    new ToggleButtonController(this, QPoint(cell.x() + (cellW - 34) / 2, cell.y() + 29),
                                               QStringLiteral(":/images/fx_btn_power.png"), false);
                button->setInverted(control.inverted);
                button->setToolTip(made.label);
                button->setObjectName(QStringLiteral("switch%1").arg(control.param));
                made.control = button;
                m_cells.push_back(made);
            }
            x += cellW;
        }
    }
    // The knob that has the keys is framed.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if ((old != nullptr && isAncestorOf(old)) || (now != nullptr && isAncestorOf(now))) {
            update();
        }
    });
}

namespace {

// The device's text of a value; empty when it gives none.
QString deviceText(ILXParmlink* parmlink, uint16_t param, uint16_t element, int32_t value)
{
    LPOLESTR text = nullptr;
    QString result;
    if (SUCCEEDED(parmlink->valueToText(param, element, value, &text)) && text != nullptr) {
        result = QString::fromUtf16(reinterpret_cast<const char16_t*>(text));
    }
    CoTaskMemFree(text);
    return result;
}

// Where a dial's lit ring starts: at the value that reads 0 when the device's texts run from a
// negative number to a positive one (a gain, an offset), else at the bottom of its range.
int32_t ringOrigin(ILXParmlink* parmlink, uint16_t param, uint16_t element, int32_t minimum, int32_t maximum)
{
    bool lowIsNumber = false;
    bool highIsNumber = false;
    const double low = deviceText(parmlink, param, element, minimum).trimmed().toDouble(&lowIsNumber);
    const double high = deviceText(parmlink, param, element, maximum).trimmed().toDouble(&highIsNumber);
    int32_t zero = minimum;
    if (lowIsNumber && highIsNumber && low < 0.0 && high > 0.0 &&
        SUCCEEDED(parmlink->textToValue(param, element, reinterpret_cast<LPCOLESTR>(u"0"), &zero)) &&
        zero > minimum && zero < maximum) {
        return zero;
    }
    return minimum;
}

} // namespace

void PanelEditor::setTarget(ILXParmlink* parmlink, uint16_t element)
{
    for (const Cell& cell : m_cells) {
        cell.control->bind(cell.param, element, nullptr);
    }
    // Each dial gets its range while unbound: a range that moves the dial's value is not a turn
    // for the device to hear.
    for (Cell& cell : m_cells) {
        int32_t minimum = 0;
        int32_t maximum = 0;
        int32_t isSigned = 0;
        if (cell.dial != nullptr && parmlink != nullptr &&
            SUCCEEDED(parmlink->getRange(cell.param, &minimum, &maximum, &isSigned))) {
            cell.dial->dial()->setRange(minimum, maximum);
            cell.dial->dial()->updateDial();
            cell.ringOrigin = ringOrigin(parmlink, cell.param, element, minimum, maximum);
        } else if (cell.dial != nullptr) {
            cell.ringOrigin = cell.dial->dial()->minimum();
        }
    }
    for (const Cell& cell : m_cells) {
        cell.control->bind(cell.param, element, parmlink);
        // The device's value now, so that no picture shows anything else.
        QCoreApplication::sendPostedEvents(cell.control, appEventType(kParamChangeEvent));
    }
    update();
}

void PanelEditor::setInfo(const QString& info)
{
    m_info = info;
    update();
}

AbstractController* PanelEditor::control(uint16_t param) const
{
    for (const Cell& cell : m_cells) {
        if (cell.param == param) {
            return cell.control;
        }
    }
    return nullptr;
}

void PanelEditor::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), kBackground);

    // Header: the effect's name in its colour, the type beside it, the binding at the right.
    QLinearGradient header(0, 0, 0, kHeaderHeight - 6);
    header.setColorAt(0, QColor(0x34, 0x34, 0x34));
    header.setColorAt(1, QColor(0x22, 0x22, 0x22));
    const QRect headerRect(kMargin, 6, width() - 2 * kMargin, kHeaderHeight - 12);
    painter.setPen(kSectionEdge);
    painter.setBrush(header);
    painter.drawRoundedRect(headerRect, 3, 3);
    painter.fillRect(QRect(headerRect.left() + 1, headerRect.top() + 4, 3, headerRect.height() - 7),
                     m_accent);
    QFont title = ApplicationFonts::font(ApplicationFonts::Ebm10Bold);
    painter.setFont(title);
    painter.setPen(m_accent.lighter(130));
    const QRect titleRect = headerRect.adjusted(12, 0, 0, 0);
    painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter, m_layout.title);
    const int titleWidth = QFontMetrics(title).horizontalAdvance(m_layout.title);
    painter.setPen(QColor(0xe0, 0xe0, 0xe0));
    painter.setFont(ApplicationFonts::font(ApplicationFonts::Ebm8Expanded));
    painter.drawText(titleRect.adjusted(titleWidth + 10, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     m_layout.subtitle);
    painter.setPen(kLabel);
    painter.setFont(ApplicationFonts::font(ApplicationFonts::Ebm7Regular));
    painter.drawText(headerRect.adjusted(0, 0, -10, 0), Qt::AlignRight | Qt::AlignVCenter, m_info);

    for (const auto& [name, box] : m_sectionRects) {
        painter.setPen(kSectionEdge);
        painter.setBrush(kSectionFill);
        painter.drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        painter.setPen(m_accent);
        painter.setFont(ApplicationFonts::font(ApplicationFonts::Ebm7Bold));
        painter.drawText(box.adjusted(10, 3, 0, 0), Qt::AlignLeft | Qt::AlignTop, name);
        painter.setPen(kSectionEdge);
        painter.drawLine(box.left() + 8, box.top() + kSectionTitle - 4, box.right() - 8,
                         box.top() + kSectionTitle - 4);
    }

    for (const Cell& cell : m_cells) {
        if (cell.label.isEmpty()) {
            continue;
        }
        painter.setPen(kLabel);
        painter.setFont(labelFont(cell.label, cell.rect.width() - 4));
        painter.drawText(QRect(cell.rect.x(), cell.rect.y() + 1, cell.rect.width(), 13), Qt::AlignCenter,
                         cell.label);
        if (cell.dial == nullptr) {
            continue;
        }
        if (cell.dial->dial()->hasFocus()) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(m_accent.lighter(140), 1));
            painter.drawRoundedRect(QRectF(cell.rect).adjusted(2.5, 0.5, -2.5, -2.5), 3, 3);
        }
        // The dial's travel as a ring, lit from the bottom of its range to its value.
        const QRectF ring = QRectF(cell.dial->geometry()).adjusted(-3.5, -3.5, 3.5, 3.5);
        const CDial* dial = cell.dial->dial();
        const int span = dial->maximum() - dial->minimum();
        const double share = span > 0 ? double(dial->value() - dial->minimum()) / span : 0.0;
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(kTrack, 3, Qt::SolidLine, Qt::FlatCap));
        painter.drawArc(ring, int((90 + kSweep) * 16), int(-2 * kSweep * 16));
        if (cell.control->isBound()) {
            painter.setPen(QPen(m_accent, 3, Qt::SolidLine, Qt::FlatCap));
            // A gain or an offset lights from its 0, the rest from the bottom of the range.
            const double origin =
                span > 0 ? std::clamp(double(cell.ringOrigin - dial->minimum()) / span, 0.0, 1.0) : 0.0;
            painter.drawArc(ring, int((90 + kSweep - 2 * kSweep * origin) * 16),
                            int(-2 * kSweep * (share - origin) * 16));
        }
    }
}

} // namespace lx62::fxpanels
