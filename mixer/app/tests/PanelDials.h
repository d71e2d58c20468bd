#pragma once
// The effect panels' dials against the device: values unlike the device's own defaults to start
// from, a panel's dial of a parameter, and the dials that show something else than the device holds.
#include "protocol/ParamTable.h"

#include <QAbstractSlider>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace lx62::mixer::testing {

// A value the device does not start with and, where the range allows, above its minimum; another
// one for each element.
inline int unlikeTheDefault(uint16_t id, int element)
{
    const auto& descriptor = lx62::protocol::kParamTable[id];
    const int span = descriptor.maximum - descriptor.minimum;
    if (span <= 1) {
        return descriptor.defaultValue == descriptor.minimum ? descriptor.maximum : descriptor.minimum;
    }
    int value =
        descriptor.minimum + 1 + (descriptor.defaultValue - descriptor.minimum + span / 2 + element) % span;
    if (value == descriptor.defaultValue) {
        value = value < descriptor.maximum ? value + 1 : descriptor.minimum + 1;
    }
    return value;
}

// The knob of a parameter in a panel's editor; null when there is none.
inline QAbstractSlider* panelDial(QWidget* editor, uint16_t param)
{
    QWidget* control =
        editor != nullptr ? editor->findChild<QWidget*>(QStringLiteral("dial%1").arg(param)) : nullptr;
    return control != nullptr ? control->findChild<QAbstractSlider*>() : nullptr;
}

// Every dial of the editor that shows something else than `held` (the device's value of a
// parameter at the panel's element), as "name shows x, the device holds y".
inline std::vector<std::string> dialsUnlikeDevice(QWidget* editor, const std::function<int(uint16_t)>& held)
{
    if (editor == nullptr) {
        return {"no panel"};
    }
    std::vector<std::string> unlike;
    for (QWidget* control : editor->findChildren<QWidget*>()) {
        if (!control->objectName().startsWith(QStringLiteral("dial"))) {
            continue;
        }
        const auto id = uint16_t(control->objectName().mid(4).toInt());
        const int device = held(id);
        const int shown = panelDial(editor, id)->value();
        if (shown != device) {
            unlike.push_back(std::string(lx62::protocol::kParamTable[id].name) + " shows " +
                             std::to_string(shown) + ", the device holds " + std::to_string(device));
        }
    }
    return unlike;
}

// What a knob's value field should read for a device value, units included.
struct FieldText
{
    uint16_t param;
    std::function<std::string(int)> text;
};

// Every field of the editor in `expected` that reads otherwise than its law gives for the device's
// value (`held`), as "name (parameter) reads x at y, should read z".
inline std::vector<std::string> fieldsUnlike(QWidget* editor, const std::vector<FieldText>& expected,
                                             const std::function<int(uint16_t)>& held)
{
    if (editor == nullptr) {
        return {"no panel"};
    }
    std::vector<std::string> unlike;
    for (const FieldText& row : expected) {
        const std::string name = lx62::protocol::kParamTable[row.param].name;
        QWidget* field = editor->findChild<QWidget*>(QStringLiteral("field%1").arg(row.param));
        if (field == nullptr) {
            unlike.push_back(name + " has no field");
            continue;
        }
        const int value = held(row.param);
        const std::string shown = field->property("shownText").toString().toStdString();
        const std::string should = row.text(value);
        if (shown != should) {
            unlike.push_back(field->toolTip().toStdString() + " (" + name + ") reads \"" + shown + "\" at " +
                             std::to_string(value) + ", should read \"" + should + "\"");
        }
    }
    return unlike;
}

// The names of the editor's knobs as a person reads them: row by row, left to right.
inline std::vector<std::string> knobNamesInReadingOrder(QWidget* editor)
{
    std::vector<QWidget*> knobs;
    if (editor != nullptr) {
        for (QWidget* control : editor->findChildren<QWidget*>()) {
            if (control->objectName().startsWith(QStringLiteral("dial"))) {
                knobs.push_back(control);
            }
        }
    }
    std::sort(knobs.begin(), knobs.end(), [](const QWidget* a, const QWidget* b) {
        return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
    });
    std::vector<std::string> names;
    for (const QWidget* knob : knobs) {
        names.push_back(knob->toolTip().toStdString());
    }
    return names;
}

} // namespace lx62::mixer::testing
