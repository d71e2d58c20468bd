#pragma once
// Preset files an effect window saved, edited the way a damaged or hand-made file would be: values
// of the panel's state set to what the file should hold, every other byte as saved.
#include "standins/fxpanels/PanelState.h"

#include <QFile>
#include <QString>

#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

namespace lx62::mixer::testing {

// Writes to `to` the preset at `from` with the given parameters' values replaced (each must be in
// the saved state); false when the file is not a preset of a stand-in panel.
inline bool writePresetWithValues(const QString& from, const QString& to, const std::map<uint16_t, int32_t>& values)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) {
        return false;
    }
    QByteArray bytes = in.readAll();
    // The component's state runs from the header's end (48) to the chunk list, whose offset is the
    // 64-bit little-endian number at 40.
    constexpr qsizetype kStateAt = 48;
    if (bytes.size() < kStateAt) {
        return false;
    }
    int64_t listAt = 0;
    std::memcpy(&listAt, bytes.constData() + 40, sizeof listAt);
    if (listAt <= kStateAt || listAt > bytes.size()) {
        return false;
    }
    std::vector<uint16_t> any(177);
    for (uint16_t id = 0; id < any.size(); ++id) {
        any[id] = id;
    }
    const auto* state = reinterpret_cast<const uint8_t*>(bytes.constData() + kStateAt);
    auto decoded = lx62::fxpanels::decodePanelState(state, static_cast<std::size_t>(listAt - kStateAt), any);
    if (!decoded) {
        return false;
    }
    std::size_t replaced = 0;
    for (auto& [param, value] : *decoded) {
        if (const auto wanted = values.find(param); wanted != values.end()) {
            value = wanted->second;
            ++replaced;
        }
    }
    const std::vector<uint8_t> edited = lx62::fxpanels::encodePanelState(*decoded);
    bytes.replace(kStateAt, static_cast<qsizetype>(edited.size()), reinterpret_cast<const char*>(edited.data()),
                  static_cast<qsizetype>(edited.size()));
    QFile out(to);
    return replaced == values.size() && out.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           out.write(bytes) == bytes.size();
}

} // namespace lx62::mixer::testing
