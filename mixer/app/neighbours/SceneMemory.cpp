#include "mixer/app/neighbours/SceneMemory.h"

#include "interfaces/ModelCommand.h"
#include "mixer/app/binding/ChannelFxStatus.h"
#include "mixer/app/binding/MuteSolo.h"
#include "mixer/app/settings/AppFolders.h"
#include "mixer/app/settings/MySettings.h"
#include "mixer/app/settings/XmlFragment.h"
#include "mixer/app/widgets/MyMessageBox.h"
#include "mixer/scenes/BoundedFile.h"
#include "mixer/scenes/SceneChunkCheck.h"
#include "platform/com/ComApi.h"
#include "platform/file/ReplacingFile.h"
#include "protocol/SysExLayout.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cstring>
#include <utility>

using namespace lx62::scenes;

namespace {

const QString kEmptyName = QStringLiteral("---");
const QString kWorkingFolderKey = QStringLiteral("WorkingFolder");
const QString kSuffix = QStringLiteral(".LX62");
const QString kFilter = QStringLiteral("Scene Files (*.LX62)");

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

bool isSceneElement(QStringView name)
{
    return name == QLatin1String("SceneData") || name == QLatin1String("CurrentScene") ||
           name == QLatin1String("CurrentData");
}

void writeIntAttribute(QXmlStreamWriter& writer, const char* name, int value)
{
    writer.writeAttribute(QLatin1String(name), QString::number(value));
}

} // namespace

SceneMemory::SceneMemory(ILXParmlink* parmlink, MuteSolo* muteSolo, const ChannelFxStatus* fxStatus)
    : m_parmlink(parmlink), m_muteSolo(muteSolo), m_fxStatus(fxStatus)
{
    if (m_parmlink != nullptr) {
        if (FAILED(m_parmlink->QueryInterface(IID_IModelService, m_modelService.putVoid())))
            m_modelService.reset();
    }
    for (int index = 0; index < kEntryCount; ++index) {
        m_memories[static_cast<size_t>(index)] = SceneRecord::empty(index);
        m_importList[static_cast<size_t>(index)] = SceneRecord::empty(index);
    }
    if (const auto block = currentSceneBlock()) {
        SceneRecord& initial = m_memories[kInitialData];
        initial.name = QStringLiteral("Initial Data");
        initial.block = *block;
        initial.io = initial.chStripPatch = initial.extFx = 0;
    }
}

SceneMemory::~SceneMemory() = default;

void SceneMemory::setCurrentSceneNumber(int number)
{
    // A number outside the twenty scenes would point the store dialog at "Initial Data".
    if (number >= kFirstScene && number <= kLastScene)
        m_currentScene = number;
}

std::optional<QByteArray> SceneMemory::currentSceneBlock() const
{
    if (m_parmlink == nullptr)
        return std::nullopt;
    uint8_t* chunk = nullptr;
    uint32_t size = 0;
    if (FAILED(m_parmlink->getCurrentScene(&chunk, &size, false)) || chunk == nullptr)
        return std::nullopt;
    QByteArray block(reinterpret_cast<const char*>(chunk), static_cast<qsizetype>(size));
    CoTaskMemFree(chunk);
    if (block.isEmpty() || block.size() > kMaxBlockSize)
        return std::nullopt;
    return block;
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

const SceneRecord& SceneMemory::scene(int index) const
{
    return m_memories[static_cast<size_t>(isEntry(index) ? index : kInitialData)];
}

QString SceneMemory::filePath() const
{
    if (m_fileName.isEmpty())
        return QString();
    return QDir(m_fileFolder.isEmpty() ? workingFolder() : m_fileFolder).filePath(m_fileName);
}

bool SceneMemory::isDeviceModified() const
{
    if (m_parmlink == nullptr)
        return false;
    if (m_deviceChangedUnheard || m_parmlink->isModified() == S_OK)
        return true;
    return m_sceneBeforeAskingAgain && currentSceneBlock() != m_sceneBeforeAskingAgain;
}

bool SceneMemory::isModified() const
{
    return m_modified || isDeviceModified();
}

bool SceneMemory::importOverwritesModified() const
{
    return isEntry(m_currentScene) && m_staging[static_cast<size_t>(m_currentScene)].has_value() &&
           isDeviceModified();
}

void SceneMemory::deviceAskedAgain()
{
    // The state the device sends clears the device memory's mark: what is marked now, and what an
    // earlier answer already changed, stays counted.
    m_deviceChangedUnheard = isDeviceModified();
    m_sceneBeforeAskingAgain = currentSceneBlock();
    // It answers again in the same session: what it was sent meanwhile has reached it.
    m_delivery.answersAgain();
}

void SceneMemory::forgetDeviceChanges()
{
    m_deviceChangedUnheard = false;
    m_sceneBeforeAskingAgain.reset();
}

void SceneMemory::clearDeviceModified()
{
    if (m_parmlink != nullptr)
        m_parmlink->clearModified();
    forgetDeviceChanges();
}

QString SceneMemory::sceneName(int index) const
{
    return isEntry(index) ? m_memories[static_cast<size_t>(index)].name : QString();
}

QString SceneMemory::importSceneName(int index) const
{
    return isEntry(index) ? m_importList[static_cast<size_t>(index)].name : QString();
}

QString SceneMemory::defaultSceneName(int index)
{
    return isEntry(index) ? QStringLiteral("Scene %1").arg(index) : QString();
}

void SceneMemory::setSceneName(int index, const QString& name)
{
    if (isEntry(index)) {
        m_memories[static_cast<size_t>(index)].name = name;
    }
}

bool SceneMemory::hasSceneData(int index) const
{
    return index > kInitialData && index < kCurrentScene && !m_memories[static_cast<size_t>(index)].isEmpty();
}

bool SceneMemory::isSceneEmpty(int index, bool importList) const
{
    if (!isEntry(index))
        return true;
    return (importList ? m_importList : m_memories)[static_cast<size_t>(index)].isEmpty();
}

int SceneMemory::firstEmptyScene() const
{
    for (int index = kFirstScene; index <= kLastScene; ++index)
        if (m_memories[static_cast<size_t>(index)].isEmpty())
            return index;
    return -1;
}

bool SceneMemory::storeScene(int index, const QString& name)
{
    if (!isEntry(index))
        return false;
    const auto block = currentSceneBlock();
    if (!block)
        return false;
    SceneRecord record = SceneRecord::empty(index);
    record.name = name;
    record.block = *block;
    if (m_muteSolo != nullptr) {
        record.muteStatus = m_muteSolo->muteStatus();
        record.muteColumns = MuteSolo::stripCount();
        record.muteRows = MuteSolo::mixCount();
    }
    if (m_fxStatus != nullptr) {
        QByteArray insPoints;
        QByteArray types;
        m_fxStatus->appendInsPoints(insPoints);
        m_fxStatus->appendTypes(types);
        record.fxInsPosStatus = insPoints;
        record.chFxTypeStatus = types;
        record.fxInsPosCount = static_cast<int>(insPoints.size());
        record.chFxTypeCount = static_cast<int>(types.size());
    }
    SceneRecord& memory = m_memories[static_cast<size_t>(index)];
    if (!record.sameScene(memory))
        m_modified = true;
    memory = std::move(record);
    dropKeptScenePart();
    setCurrentSceneNumber(index);
    m_playsCurrentScene = true;
    // The store request clears the device memory's mark.
    if (m_modelService && SUCCEEDED(m_modelService->sendCommand(ModelCommand::StoreRequest1, nullptr, 0))) {
        m_delivery.storeAsked();
        forgetDeviceChanges();
    }
    emit memoriesChanged();
    return true;
}

bool SceneMemory::isDevicePresent() const
{
    // Without the service there is nothing to ask: the device memory's own answer decides.
    return !m_modelService || m_modelService->isDevicePresent() == S_OK;
}

SceneMemory::Recall SceneMemory::recall(int index)
{
    if (!isEntry(index))
        return Recall::Empty;
    const SceneRecord record = m_memories[static_cast<size_t>(index)];
    if (record.isEmpty())
        return Recall::Empty;
    // A block the device memory would refuse is refused here, before any effect is released.
    // So is one the device cannot take in a single bulk write.
    if (!isSceneChunk(record.block))
        return Recall::Damaged;
    if (static_cast<size_t>(record.block.size()) > lx62::protocol::sysex::bulk::kMaxDataSize)
        return Recall::TooLarge;
    if (m_parmlink == nullptr || !isDevicePresent())
        return Recall::NoDevice;
    if (m_muteSolo != nullptr) {
        if (record.muteStatus && record.muteStatus->size() == MuteSolo::muteStatusSize())
            m_muteSolo->setMuteStatus(reinterpret_cast<const uint8_t*>(record.muteStatus->constData()));
        m_muteSolo->setSoloMode(record.muteStatus.has_value());
    }
    // The person's recall replaces a scene kept for the device's return.
    m_keptScene.reset();
    const Recall sent = sendScene(record.block);
    if (sent != Recall::Done)
        return sent;
    emit sceneRecall();
    if (index == kInitialData) {
        emit channelStatusRecalled(QByteArray(), QByteArray(), true);
    } else {
        const auto sixOrNothing = [](const std::optional<QByteArray>& status) {
            return status && status->size() == kChannelCount ? *status : QByteArray();
        };
        emit channelStatusRecalled(sixOrNothing(record.fxInsPosStatus), sixOrNothing(record.chFxTypeStatus),
                                   false);
    }
    return Recall::Done;
}

SceneMemory::Recall SceneMemory::sendScene(const QByteArray& block)
{
    for (uint16_t channel = 0; channel < kChannelCount; ++channel) {
        m_parmlink->releaseEffect(0, channel);
        m_parmlink->releaseEffect(1, channel);
    }
    if (FAILED(m_parmlink->setCurrentScene(reinterpret_cast<const uint8_t*>(block.constData()),
                                           static_cast<uint32_t>(block.size()), 1)))
        return isDevicePresent() ? Recall::Damaged : Recall::NoDevice;
    m_delivery.recallSent();
    m_playsCurrentScene = true;
    forgetDeviceChanges(); // the device memory took the scene and cleared its mark
    return Recall::Done;
}

void SceneMemory::sessionStarted()
{
    m_delivery.sessionStarted();
}

void SceneMemory::storeAnswered()
{
    m_delivery.storeAnswered();
}

bool SceneMemory::deviceGone()
{
    // What the mixer shows now is what the recall meant: its scene, and what was changed after it.
    if (m_delivery.recallUnanswered()) {
        m_keptScene = currentSceneBlock();
        m_delivery.sessionStarted();
    }
    return m_keptScene.has_value();
}

SceneMemory::Recall SceneMemory::sendKeptScene()
{
    if (!m_keptScene)
        return Recall::Done;
    if (m_parmlink == nullptr || !isDevicePresent())
        return Recall::NoDevice;
    const Recall sent = sendScene(*m_keptScene);
    // A device gone again keeps it for its next return.
    if (sent != Recall::NoDevice)
        m_keptScene.reset();
    return sent;
}

bool SceneMemory::dropKeptScene()
{
    m_delivery.sessionStarted();
    return std::exchange(m_keptScene, std::nullopt).has_value();
}

void SceneMemory::initializeAllScenes()
{
    for (int index = kFirstScene; index <= kLastScene; ++index) {
        SceneRecord& memory = m_memories[static_cast<size_t>(index)];
        if (memory.name != kEmptyName || !memory.isEmpty())
            m_modified = true;
        memory = SceneRecord::empty(index);
    }
    dropKeptScenePart();
    emit memoriesChanged();
}

void SceneMemory::stageImport(int importIndex, int memoryIndex)
{
    if (!isEntry(importIndex) || memoryIndex < kFirstScene || memoryIndex > kLastScene)
        return;
    SceneRecord copy = m_importList[static_cast<size_t>(importIndex)];
    copy.number = memoryIndex;
    m_staging[static_cast<size_t>(memoryIndex)] = std::move(copy);
}

bool SceneMemory::applyImport()
{
    bool recalled = false;
    bool applied = false;
    for (int index = kFirstScene; index <= kLastScene; ++index) {
        auto& staged = m_staging[static_cast<size_t>(index)];
        if (!staged)
            continue;
        SceneRecord& memory = m_memories[static_cast<size_t>(index)];
        if (!m_modified && !staged->sameScene(memory))
            m_modified = true;
        memory = std::move(*staged);
        staged.reset();
        applied = true;
        dropKeptScenePart();
        if (index == m_currentScene && !memory.isEmpty() && recallScene(index))
            recalled = true;
    }
    discardImport();
    if (applied)
        emit memoriesChanged();
    return recalled;
}

void SceneMemory::discardImport()
{
    for (auto& staged : m_staging)
        staged.reset();
    for (int index = 0; index < kEntryCount; ++index)
        m_importList[static_cast<size_t>(index)] = SceneRecord::empty(index);
}

void SceneMemory::dropKeptScenePart()
{
    m_preserved.removeIf([](const QString& fragment) { return isSceneElement(XmlFragment::name(fragment)); });
}

void SceneMemory::setEffectWindowPos(int index, const QPoint& pos)
{
    if (index >= 0 && index < SceneViewState::kEffectWindowCount) {
        m_viewState.effectWindowPos[static_cast<size_t>(index)] = pos;
    }
}

SceneFileContent SceneMemory::currentContent() const
{
    SceneFileContent content;
    for (int index = kFirstScene; index <= kLastScene; ++index)
        if (!m_memories[static_cast<size_t>(index)].isEmpty())
            content.scenes[static_cast<size_t>(index)] = m_memories[static_cast<size_t>(index)];
    if (const auto block = currentSceneBlock()) {
        SceneRecord current = SceneRecord::empty(kCurrentScene);
        current.block = *block;
        current.io = current.chStripPatch = current.extFx = 0;
        if (m_muteSolo != nullptr) {
            QByteArray mute;
            m_muteSolo->appendMuteStatus(mute);
            current.muteStatus = mute;
            current.muteColumns = MuteSolo::stripCount();
            current.muteRows = MuteSolo::mixCount();
        }
        if (m_fxStatus != nullptr) {
            QByteArray insPoints;
            QByteArray types;
            m_fxStatus->appendInsPoints(insPoints);
            m_fxStatus->appendTypes(types);
            current.fxInsPosStatus = insPoints;
            current.chFxTypeStatus = types;
            current.fxInsPosCount = static_cast<int>(insPoints.size());
            current.chFxTypeCount = static_cast<int>(types.size());
        }
        content.currentScene = m_currentScene;
        content.currentData = std::move(current);
    }
    return content;
}

// Only a read that succeeded as a whole gets here.
SceneMemory::Recall SceneMemory::commit(const SceneFileContent& content, bool toImportList)
{
    auto& target = toImportList ? m_importList : m_memories;
    for (int index = kFirstScene; index <= kCurrentScene; ++index)
        target[static_cast<size_t>(index)] = SceneRecord::empty(index);
    for (int index = kFirstScene; index <= kLastScene; ++index)
        if (const auto& record = content.scenes[static_cast<size_t>(index)])
            target[static_cast<size_t>(index)] = *record;
    if (toImportList)
        return Recall::Done;
    dropKeptScenePart();
    if (content.currentScene)
        setCurrentSceneNumber(*content.currentScene);
    if (!content.currentData)
        return Recall::Done;
    m_memories[kCurrentScene] = *content.currentData;
    return recall(kCurrentScene);
}

bool SceneMemory::isSceneFile(const QString& path)
{
    const BoundedFileRead file = readBoundedFile(path, kMaxFileSize);
    return file.bytes && isSceneDocument(*file.bytes);
}

bool SceneMemory::importFile(QWidget* parent, const QString& path, bool toImportList)
{
    const SceneReadResult read = readSceneFileAt(path);
    if (!read.ok) {
        MyMessageBox::warning(parent, tr("Invalid file."), MyMessageBox::Ok);
        return false;
    }
    const Recall restored = commit(read.content, toImportList);
    // Kept on disk before any box: the program may end while one is up.
    if (!toImportList) {
        m_modified = false;
        m_fileName = QFileInfo(path).fileName();
        m_fileFolder = QFileInfo(path).absolutePath();
        emit memoriesChanged();
    }
    if (!read.content.passedOver.empty()) {
        MyMessageBox::warning(parent,
                              tr("This scene file holds %1, which no scene memory takes.\n"
                                 "They were left out, and the other scenes are used.")
                                  .arg(passedOverScenes(read.content.passedOver)),
                              MyMessageBox::Ok);
    }
    // The memories are loaded either way; the device keeps what it has.
    if (restored != Recall::Done) {
        MyMessageBox::warning(parent, notRestoredText(restored), MyMessageBox::Ok);
    }
    return true;
}

QString SceneMemory::passedOverScenes(const std::vector<QString>& numbers)
{
    // A file may say anything there: long texts and long lists are cut, so the box stays readable.
    constexpr qsizetype kLongestNumber = 24;
    constexpr qsizetype kMostNumbers = 10;
    const QChar ellipsis(0x2026);
    QStringList texts;
    bool withoutNumber = false;
    for (const QString& found : numbers) {
        const QString number = found.trimmed();
        if (number.isEmpty()) {
            withoutNumber = true;
            continue;
        }
        bool decimal = false;
        number.toLongLong(&decimal);
        const QString shown = number.size() > kLongestNumber ? number.left(kLongestNumber) + ellipsis : number;
        // What is no number is quoted, so the person sees where it begins and ends.
        texts.append(decimal ? shown : QLatin1Char('"') + shown + QLatin1Char('"'));
    }
    texts.removeDuplicates();
    if (texts.size() > kMostNumbers) {
        texts.resize(kMostNumbers);
        texts.append(ellipsis);
    }
    const QString numbered = tr("scenes numbered %1").arg(texts.join(QStringLiteral(", ")));
    if (!withoutNumber)
        return numbered;
    if (texts.isEmpty())
        return tr("scenes without a number");
    return tr("%1 and scenes without a number").arg(numbered);
}

QString SceneMemory::notRestoredText(Recall reason)
{
    switch (reason) {
    case Recall::NoDevice:
        return tr("The LX62 mixer settings stored in this scene file could not be restored: no LX62 is "
                  "connected. Open the file again once the LX62 is connected.");
    case Recall::TooLarge:
        return tr("The LX62 mixer settings stored in this scene file could not be restored: the "
                  "stored scene is too large for the LX62. The LX62 keeps its present settings.");
    case Recall::Empty:
        return tr("The LX62 mixer settings stored in this scene file could not be restored: the "
                  "stored scene is empty. The LX62 keeps its present settings.");
    case Recall::Done:
    case Recall::Damaged:
        break;
    }
    return tr("The LX62 mixer settings stored in this scene file could not be restored: the "
              "stored scene is damaged or is not one the LX62 takes. The LX62 keeps its "
              "present settings.");
}

bool SceneMemory::openFile(QWidget* parent, bool toImportList)
{
    const QString title = QStringLiteral("Open Scene File");
    const QString path = chooseOpenPath
                             ? chooseOpenPath(parent, title, workingFolder())
                             : QFileDialog::getOpenFileName(parent, title, workingFolder(), kFilter);
    if (path.isEmpty())
        return false;
    storeWorkingFolder(path);
    return importFile(parent, path, toImportList);
}

bool SceneMemory::writeFile(const QString& path, QString* error)
{
    // The old file stays until the new one is whole on disk.
    const QByteArray document = writeSceneFile(currentContent());
    const lx62::file::WriteError failed = lx62::file::replaceFile(QFile::encodeName(path).toStdString(), document);
    if (failed && error)
        *error = QString::fromLocal8Bit(failed.text);
    return !failed;
}

bool SceneMemory::saveFile(QWidget* parent, const QString& name)
{
    // Without a name the file goes where it came from, which need not be the working folder.
    const QString proposed = name.isEmpty() && !m_fileName.isEmpty() && QFileInfo(m_fileFolder).isDir()
                                 ? filePath()
                                 : QDir(workingFolder()).filePath(name.isEmpty() ? m_fileName : name);
    const QString title = QStringLiteral("Save Scene File");
    QString path;
    for (;;) {
        path = chooseSavePath ? chooseSavePath(parent, title, proposed)
                              : QFileDialog::getSaveFileName(parent, title, proposed, kFilter, nullptr,
                                                             QFileDialog::DontConfirmOverwrite);
        if (path.isEmpty())
            return false;
        if (path.endsWith(kSuffix, Qt::CaseInsensitive))
            path.chop(kSuffix.size());
        path += kSuffix;
        if (!QFileInfo::exists(path))
            break;
        const QString question =
            QDir::toNativeSeparators(path) + tr(" already exists.\nDo you want to overwrite it?");
        if (MyMessageBox::question(parent, question, MyMessageBox::Yes | MyMessageBox::No,
                                   MyMessageBox::Yes) == MyMessageBox::Yes)
            break;
    }
    if (parent != nullptr)
        parent->activateWindow();
    QString error;
    if (!writeFile(path, &error)) {
        MyMessageBox::warning(parent,
                              tr("Failed to write file (%1).").arg(QDir::toNativeSeparators(path)) +
                                  QLatin1Char('\n') + error,
                              MyMessageBox::Ok);
        return false;
    }
    storeWorkingFolder(path);
    m_fileName = QFileInfo(path).fileName();
    m_fileFolder = QFileInfo(path).absolutePath();
    clearDeviceModified();
    m_modified = false;
    emit memoriesChanged();
    return true;
}

void SceneMemory::readSceneData(QXmlStreamReader& reader)
{
    // A missing or malformed attribute reads as 0; the shell checks the ranges when it applies them.
    m_preserved.clear();
    m_leftOut = {};
    QString sceneElements;
    qsizetype sceneAt = -1; // where the scene part stood among the elements kept as they came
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
        } else if (name == QLatin1String("Unsaved")) {
            // Memories changed since the file last saved, before the last exit: still unsaved.
            m_modified = true;
            const QString file = reader.attributes().value(QLatin1String("file")).toString();
            if (!file.isEmpty() && QFileInfo(file).isAbsolute()) {
                m_fileName = QFileInfo(file).fileName();
                m_fileFolder = QFileInfo(file).absolutePath();
            }
        } else if (isSceneElement(name)) {
            if (sceneAt < 0)
                sceneAt = m_preserved.size();
            sceneElements += XmlFragment::capture(reader);
            continue;
        } else if (!isEffectWindowElement(name)) {
            m_preserved.append(XmlFragment::capture(reader));
            continue;
        }
        reader.skipCurrentElement();
    }
    if (sceneElements.isEmpty())
        return;
    // The scene part is read on its own: a damaged one neither stops the settings file nor is lost.
    const SceneReadResult read =
        readSceneFile(QByteArray("<LX62File>") + sceneElements.toUtf8() + QByteArray("</LX62File>"));
    if (!read.ok) {
        m_leftOut.refusedBecause = read.error;
        QXmlStreamReader fragments(QStringLiteral("<k>") + sceneElements + QStringLiteral("</k>"));
        fragments.readNextStartElement();
        while (fragments.readNextStartElement())
            m_preserved.insert(sceneAt++, XmlFragment::capture(fragments));
        return;
    }
    m_leftOut.passedOver = read.content.passedOver;
    for (int index = kFirstScene; index <= kLastScene; ++index)
        if (const auto& record = read.content.scenes[static_cast<size_t>(index)])
            m_memories[static_cast<size_t>(index)] = *record;
    if (read.content.currentScene)
        setCurrentSceneNumber(*read.content.currentScene);
    if (read.content.currentData) {
        m_memories[kCurrentScene] = *read.content.currentData;
        recallScene(kCurrentScene);
    }
}

void SceneMemory::writeSceneData(QXmlStreamWriter& writer, bool withUnknown) const
{
    bool sceneDataWritten = false;
    for (const QString& fragment : m_preserved) {
        if (isSceneElement(XmlFragment::name(fragment))) {
            sceneDataWritten = true;
        } else if (!withUnknown) {
            continue;
        }
        XmlFragment::write(writer, fragment);
    }
    if (!sceneDataWritten)
        writeSceneElements(writer, currentContent());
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
    // The memories carried to the next run keep their mark, so that a file opened then still asks
    // before it replaces them.
    if (m_modified) {
        writer.writeEmptyElement(QStringLiteral("Unsaved"));
        if (!m_fileName.isEmpty())
            writer.writeAttribute(QStringLiteral("file"), QDir(m_fileFolder).filePath(m_fileName));
    }
}
