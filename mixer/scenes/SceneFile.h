// The scene file ".LX62" and the scene elements of the settings file: writer and reader.
//
// The reader reads what the format's reading rules read: base64 passes over characters outside its
// alphabet (line breaks among them), a missing attribute reads as 0 (the pass-through values as
// absent), a number that does not parse as 0, statuses in another order or repeated are taken as
// the format takes them. Everything read comes from outside (files opened by the user, the command
// line, a second start), so what no reading can hold (a document that is not well-formed or is cut
// short, sizes and scene numbers beyond their bounds, a block size that is no number, scene data
// shorter or longer than its size, entity declarations) fails the whole document; callers parse
// into a SceneFileContent and commit only when the read succeeded. A block read here is still
// checked (isSceneChunk) before it is ever sent.
#pragma once

#include "mixer/scenes/SceneRecord.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>
#include <vector>

class QXmlStreamReader;
class QXmlStreamWriter;

namespace lx62::scenes {

inline constexpr int kFirstScene = 1;
inline constexpr int kLastScene = 20;
inline constexpr int kCurrentSceneEntry = 21;
inline constexpr int kMaxBlockSize = 64 * 1024;         // the real chunk is a few kilobytes at most
inline constexpr qint64 kMaxFileSize = 4 * 1024 * 1024; // twenty scenes fit many times over
inline constexpr int kMaxStatusDimension = 64;
inline constexpr int kMuteColumns = 8;
inline constexpr int kMuteRows = 2;
inline constexpr int kChannelCount = 6;

// What a scene file (or the scene part of the settings file) holds.
struct SceneFileContent
{
    std::array<std::optional<SceneRecord>, kLastScene + 1> scenes; // index = scene number 1..20
    std::optional<int> currentScene;
    std::optional<SceneRecord> currentData; // number 21, "Current Scene"
    // The "No" texts of "Scene" elements no memory takes ("0", "21", "abc"; "" for none), as found.
    std::vector<QString> passedOver;
};

struct SceneReadResult
{
    bool ok = false;
    QString error; // why the document was refused (for logs; the user sees "Invalid file.")
    SceneFileContent content;
};

// Number of base64 characters of n bytes.
int base64Length(int bytes);
// The base64 text's bytes, characters outside the alphabet passed over, cut or filled with zero
// bytes to exactly `size`.
QByteArray decodeBlock(const QString& text, int size);

// The whole ".LX62" document.
QByteArray writeSceneFile(const SceneFileContent& content);
// "SceneData", then "CurrentScene" and "CurrentData" when the content has them.
void writeSceneElements(QXmlStreamWriter& writer, const SceneFileContent& content);

// Whether the bytes' first element is "LX62File".
bool isSceneDocument(const QByteArray& bytes);
SceneReadResult readSceneFile(const QByteArray& bytes);
// A regular file of at most kMaxFileSize bytes, read and parsed; never blocks on a FIFO or device
// (readBoundedFile).
SceneReadResult readSceneFileAt(const QString& path);

// The reader stands on the start of "Scene" / "CurrentData" and is left on its end. False (with the
// reader's error raised) when a size or the scene number is out of bounds or the XML is damaged.
bool readSceneElement(QXmlStreamReader& reader, SceneRecord& record);
bool readCurrentDataElement(QXmlStreamReader& reader, SceneRecord& record);
// The reader stands on "SceneData"; each "Scene" numbered 1 to 20 goes into content.scenes (a later
// one of the same number replaces an earlier one), others (0, 21, no number) are passed over.
bool readSceneDataElement(QXmlStreamReader& reader, SceneFileContent& content);
// The text of "CurrentScene": a scene number 1..20, or nullopt.
std::optional<int> parseCurrentScene(const QString& text);

// The status blocks of an older or other layout, brought to the shape the mixer keeps.
struct AdaptedStatus
{
    std::optional<QByteArray> bytes;
    int columns = 0;
    int rows = 0;
};
AdaptedStatus adaptMuteStatus(const QByteArray& decoded, int columns, int rows);
AdaptedStatus adaptChannelStatus(const QByteArray& decoded, int count);

} // namespace lx62::scenes
