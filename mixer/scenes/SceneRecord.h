// One scene entry: the device memory's "CurrentScene" chunk (opaque bytes) with the three status
// blocks the mixer keeps outside the device memory, and the pass-through values of a scene file.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

struct SceneRecord
{
    static constexpr int kAbsent = -1; // pass-through value not present

    int number = 0;
    QString name = QStringLiteral("---");
    QByteArray block; // empty: the entry is empty
    int io = kAbsent;
    int chStripPatch = kAbsent;
    int extFx = kAbsent;
    int muteColumns = 0;
    int muteRows = 0;
    std::optional<QByteArray> muteStatus;
    std::optional<QByteArray> fxInsPosStatus;
    std::optional<QByteArray> chFxTypeStatus;
    int fxInsPosCount = 0;
    int chFxTypeCount = 0;

    static SceneRecord empty(int number)
    {
        SceneRecord record;
        record.number = number;
        return record;
    }
    bool isEmpty() const { return block.isEmpty(); }
    int blockSize() const { return static_cast<int>(block.size()); }
    // What a store compares: the status blocks take no part.
    bool sameScene(const SceneRecord& other) const
    {
        return name == other.name && block == other.block && io == other.io &&
               chStripPatch == other.chStripPatch && extFx == other.extFx;
    }
    bool operator==(const SceneRecord&) const = default;
};
