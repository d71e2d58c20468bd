#include "mixer/app/neighbours/SceneMemory.h"

#include "mixer/app/settings/AppFolders.h"
#include "mixer/app/settings/MySettings.h"
#include "mixer/app/settings/XmlFragment.h"
#include "mixer/app/widgets/MyMessageBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

const QString kEmptyName = QStringLiteral("---");
const QString kSceneDataElement = QStringLiteral("SceneData");
const QString kWorkingFolderKey = QStringLiteral("WorkingFolder");

bool isEntry(int index)
{
    return index >= 0 && index < SceneMemory::kEntryCount;
}

int intAttribute(const QXmlStreamReader& reader, const char* name)
{
    return reader.attributes().value(QLatin1String(name)).toInt();
}

// "FX0" to "FX4": effect window positions, which this program writes and does not read back.
bool isEffectWindowElement(QStringView name)
{
    for (int i = 0; i < SceneViewState::kEffectWindowCount; ++i) {
        if (name == QStringLiteral("FX%1").arg(i)) {
            return true;
        }
    }
    return false;
}

void writeIntAttribute(QXmlStreamWriter& writer, const char* name, int value)
{
    writer.writeAttribute(QLatin1String(name), QString::number(value));
}

} // namespace

SceneMemory::SceneMemory(ILXParmlink* parmlink, MuteSolo* muteSolo)
    : m_parmlink(parmlink), m_muteSolo(muteSolo)
{
    m_names.fill(kEmptyName);
}

QString SceneMemory::workingFolder() const
{
    const QString stored = MySettings().value(kWorkingFolderKey).toString();
    const QFileInfo folder(stored);
    if (stored.isEmpty() || folder.isRelative() || !folder.exists()) {
        return documentsFolderPath();
    }
    return stored;
}

void SceneMemory::storeWorkingFolder(const QString& filePath)
{
    if (filePath.isEmpty()) {
        return;
    }
    const QDir folder = QFileInfo(filePath).absoluteDir();
    if (folder.exists()) {
        MySettings().setValue(kWorkingFolderKey, folder.absolutePath());
    }
}

bool SceneMemory::importFile(QWidget* parent, const QString& path, bool)
{
    if (!isSceneFile(path)) {
        MyMessageBox::warning(parent, tr("Invalid file."), MyMessageBox::Ok);
    }
    return false;
}

bool SceneMemory::openFile(QWidget*, bool)
{
    return false;
}

bool SceneMemory::saveFile(QWidget*, const QString&)
{
    return false;
}

bool SceneMemory::isSceneFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return false;
    }
    QXmlStreamReader reader(&file);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement) {
            return reader.name() == QLatin1String("LX62File");
        }
    }
    return false;
}

bool SceneMemory::isModified() const
{
    return m_modified || (m_parmlink != nullptr && m_parmlink->isModified() == S_OK);
}

QString SceneMemory::sceneName(int index) const
{
    return isEntry(index) ? m_names[static_cast<size_t>(index)] : QString();
}

void SceneMemory::setSceneName(int index, const QString& name)
{
    if (isEntry(index)) {
        m_names[static_cast<size_t>(index)] = name;
    }
}

bool SceneMemory::hasSceneData(int) const
{
    return false;
}

bool SceneMemory::isSceneEmpty(int, bool) const
{
    return true;
}

bool SceneMemory::recallScene(int)
{
    return false;
}

void SceneMemory::initializeAllScenes()
{
    for (int index = 1; index <= 20; ++index) {
        QString& name = m_names[static_cast<size_t>(index)];
        if (name != kEmptyName) {
            m_modified = true;
        }
        name = kEmptyName;
    }
}

void SceneMemory::setEffectWindowPos(int index, const QPoint& pos)
{
    if (index >= 0 && index < SceneViewState::kEffectWindowCount) {
        m_viewState.effectWindowPos[static_cast<size_t>(index)] = pos;
    }
}

void SceneMemory::readSceneData(QXmlStreamReader& reader)
{
    // A missing or malformed attribute reads as 0; the shell checks the ranges when it applies them.
    m_preserved.clear();
    while (reader.readNextStartElement()) {
        const auto name = reader.qualifiedName();
        if (name == QLatin1String("View")) {
            m_viewState.viewMode = intAttribute(reader, "mode");
            m_viewState.outputChannel = intAttribute(reader, "outCh");
        } else if (name == QLatin1String("Sonaris")) {
            m_viewState.reverbWindowPos = QPoint(intAttribute(reader, "x"), intAttribute(reader, "y"));
        } else if (name == QLatin1String("MouseControl")) {
            m_viewState.knobMouseControl = intAttribute(reader, "Knob");
            m_viewState.sliderMouseControl = intAttribute(reader, "Slider");
        } else if (name == QLatin1String("Layout")) {
            m_viewState.digitalMode = intAttribute(reader, "DigitalMode");
            m_viewState.sampleRateIndex = intAttribute(reader, "fs");
        } else if (!isEffectWindowElement(name)) {
            m_preserved.append(XmlFragment::capture(reader));
            continue;
        }
        reader.skipCurrentElement();
    }
}

void SceneMemory::writeSceneData(QXmlStreamWriter& writer) const
{
    bool sceneDataWritten = false;
    for (const QString& fragment : m_preserved) {
        sceneDataWritten = sceneDataWritten || XmlFragment::name(fragment) == kSceneDataElement;
        XmlFragment::write(writer, fragment);
    }
    if (!sceneDataWritten) {
        writer.writeEmptyElement(kSceneDataElement);
    }
    writer.writeEmptyElement(QStringLiteral("View"));
    writeIntAttribute(writer, "mode", m_viewState.viewMode);
    writeIntAttribute(writer, "outCh", m_viewState.outputChannel);
    writer.writeEmptyElement(QStringLiteral("Sonaris"));
    writeIntAttribute(writer, "x", m_viewState.reverbWindowPos.x());
    writeIntAttribute(writer, "y", m_viewState.reverbWindowPos.y());
    writer.writeEmptyElement(QStringLiteral("MouseControl"));
    writeIntAttribute(writer, "Knob", m_viewState.knobMouseControl);
    writeIntAttribute(writer, "Slider", m_viewState.sliderMouseControl);
    writer.writeEmptyElement(QStringLiteral("Layout"));
    writeIntAttribute(writer, "DigitalMode", m_viewState.digitalMode);
    writeIntAttribute(writer, "fs", m_viewState.sampleRateIndex);
    for (int i = 0; i < SceneViewState::kEffectWindowCount; ++i) {
        writer.writeEmptyElement(QStringLiteral("FX%1").arg(i));
        writeIntAttribute(writer, "x", m_viewState.effectWindowPos[static_cast<size_t>(i)].x());
        writeIntAttribute(writer, "y", m_viewState.effectWindowPos[static_cast<size_t>(i)].y());
    }
}
