#include "standins/dawhost/HostProjects.h"

#include "extension/base/FTaggedValue.h"
#include "platform/file/ReplacingFile.h"
#include "standins/dawhost/HostDevices.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace lx62::dawhost {

using namespace Korvat;

tresult StandInProject::queryInterface(const TUID iid, void** obj)
{
    if (obj && (answerInterface<HostProjectAttributes>(this, iid, obj) ||
                answerInterface<HostProjectDocument>(this, iid, obj))) {
        return kResultOk;
    }
    if (obj && iidEqual(iid, FUnknown::iid)) {
        addRef();
        *obj = static_cast<HostProject*>(this);
        return kResultOk;
    }
    return FObject::queryInterface(iid, obj);
}

tresult StandInProject::addStorageNotification(IProjectStorageNotification* notification)
{
    if (!notification) {
        return kInvalidArgument;
    }
    storage.emplace_back(notification);
    log->add("project \"" + name + "\" storage notification add");
    return kResultOk;
}

tresult StandInProject::removeStorageNotification(IProjectStorageNotification* notification)
{
    auto found = std::find_if(storage.begin(), storage.end(),
                              [notification](const auto& held) { return held.get() == notification; });
    if (found == storage.end()) {
        log->add("project \"" + name + "\" remove of a storage notification not added");
        return kResultFalse;
    }
    storage.erase(found);
    log->add("project \"" + name + "\" storage notification remove");
    return kResultOk;
}

tresult StandInProject::setAttribute(const char8* key, const FTaggedValue& value, int32)
{
    if (!key) {
        return kInvalidArgument;
    }
    Attribute stored;
    const tresult result = storeTaggedValue(value, true, stored);
    if (result != kResultOk) {
        return result;
    }
    values[key] = std::move(stored);
    log->add("project \"" + name + "\" attribute " + key + " set");
    return kResultOk;
}

tresult StandInProject::getAttribute(const char8* key, FTaggedValue& value)
{
    value.empty();
    const auto found = key ? values.find(key) : values.end();
    return found == values.end() ? kResultFalse : loadTaggedValue(found->second, value);
}

tresult StandInProject::markChanged()
{
    changed = true;
    ++marks;
    log->add("project changed: " + name);
    return kResultOk;
}

void StandInProject::notifyStoring()
{
    // A copy: a notification may remove itself while it hears.
    const std::vector<IPtr<IProjectStorageNotification>> listening = storage;
    for (const IPtr<IProjectStorageNotification>& notification : listening) {
        notification->projectStoring(asProject());
    }
}

// The project file: "LX62PROJ", version 1, the project's name, then its attributes. A value is a
// kind byte and its content; a project attribute may be a list of values (not of lists).
// Little-endian throughout.
namespace {

constexpr char kMagic[8] = {'L', 'X', '6', '2', 'P', 'R', 'O', 'J'};
constexpr uint32_t kFileVersion = 1;
constexpr uint32_t kMaxAttributes = 4096;
constexpr uint32_t kMaxNameSize = 255;
constexpr uint64_t kMaxFileSize = 64u * 1024 * 1024;

enum ValueKind : uint8_t
{
    kInteger = 1,
    kFloat = 2,
    kText = 3,
    kBinary = 4,
    kList = 5,
};

class Writer
{
public:
    void u8(uint8_t value) { bytes.push_back(value); }
    void u16(uint16_t value) { put(value, 2); }
    void u32(uint32_t value) { put(value, 4); }
    void u64(uint64_t value) { put(value, 8); }
    void blob(const void* data, size_t size)
    {
        const auto* from = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), from, from + size);
    }
    void name(const std::string& text)
    {
        u16(static_cast<uint16_t>(text.size()));
        blob(text.data(), text.size());
    }
    void block(const void* data, size_t size)
    {
        u32(static_cast<uint32_t>(size));
        blob(data, size);
    }
    std::vector<uint8_t> bytes;

private:
    void put(uint64_t value, int count)
    {
        for (int i = 0; i < count; ++i) {
            bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
        }
    }
};

class Reader
{
public:
    explicit Reader(const std::vector<uint8_t>& bytes) : bytes(bytes) {}

    bool u8(uint8_t& value) { return get(value, 1); }
    bool u16(uint16_t& value) { return get(value, 2); }
    bool u32(uint32_t& value) { return get(value, 4); }
    bool u64(uint64_t& value) { return get(value, 8); }
    bool blob(size_t size, const uint8_t*& data)
    {
        if (size > left()) {
            return fail("truncated at byte " + std::to_string(bytes.size()) + " (" + std::to_string(size) +
                        " bytes wanted at byte " + std::to_string(at) + ")");
        }
        data = bytes.data() + at;
        at += size;
        return true;
    }
    bool name(std::string& text)
    {
        uint16_t size = 0;
        const uint8_t* data = nullptr;
        if (!u16(size)) {
            return false;
        }
        if (size == 0 || size > kMaxNameSize) {
            return fail("a name of " + std::to_string(size) + " bytes at byte " + std::to_string(at - 2));
        }
        if (!blob(size, data)) {
            return false;
        }
        text.assign(reinterpret_cast<const char*>(data), size);
        if (text.find('\0') != std::string::npos) {
            return fail("a name with a zero byte at byte " + std::to_string(at - size));
        }
        return true;
    }
    bool block(std::string& text)
    {
        uint32_t size = 0;
        const uint8_t* data = nullptr;
        if (!u32(size) || !blob(size, data)) {
            return false;
        }
        text.assign(reinterpret_cast<const char*>(data), size);
        return true;
    }
    bool fail(std::string reason)
    {
        if (error.empty()) {
            error = std::move(reason);
        }
        return false;
    }
    size_t left() const { return bytes.size() - at; }
    size_t position() const { return at; }
    std::string error;

private:
    template <class T> bool get(T& value, int count)
    {
        if (left() < static_cast<size_t>(count)) {
            return fail("truncated at byte " + std::to_string(bytes.size()) + " (" + std::to_string(count) +
                        " bytes wanted at byte " + std::to_string(at) + ")");
        }
        uint64_t read = 0;
        for (int i = 0; i < count; ++i) {
            read |= static_cast<uint64_t>(bytes[at + static_cast<size_t>(i)]) << (8 * i);
        }
        at += static_cast<size_t>(count);
        value = static_cast<T>(read);
        return true;
    }

    const std::vector<uint8_t>& bytes;
    size_t at = 0;
};

void writeListValue(Writer& out, const AttributeList::Value& value)
{
    switch (value.kind) {
    case FTaggedValue::kInteger:
        out.u8(kInteger);
        out.u64(static_cast<uint64_t>(value.integer));
        break;
    case FTaggedValue::kFloat: {
        uint64_t bits = 0;
        std::memcpy(&bits, &value.number, sizeof bits);
        out.u8(kFloat);
        out.u64(bits);
        break;
    }
    case AttributeList::kBinaryKind:
        out.u8(kBinary);
        out.block(value.bytes.data(), value.bytes.size());
        break;
    default:
        out.u8(kText);
        out.block(value.text.data(), value.text.size());
        break;
    }
}

// One value of a list (integer, float, text or binary).
bool readListValue(Reader& in, uint8_t kind, AttributeList::Value& value)
{
    uint64_t raw = 0;
    switch (kind) {
    case kInteger:
        value.kind = FTaggedValue::kInteger;
        if (!in.u64(raw)) {
            return false;
        }
        value.integer = static_cast<int64>(raw);
        return true;
    case kFloat:
        value.kind = FTaggedValue::kFloat;
        if (!in.u64(raw)) {
            return false;
        }
        std::memcpy(&value.number, &raw, sizeof raw);
        return true;
    case kText:
        value.kind = FTaggedValue::kText8;
        return in.block(value.text);
    case kBinary: {
        value.kind = AttributeList::kBinaryKind;
        uint32_t size = 0;
        const uint8_t* data = nullptr;
        if (!in.u32(size) || !in.blob(size, data)) {
            return false;
        }
        value.bytes.assign(data, data + size);
        return true;
    }
    default:
        return in.fail("unknown value kind " + std::to_string(kind) + " at byte " +
                       std::to_string(in.position() - 1));
    }
}

} // namespace

std::vector<uint8_t> writeProjectBytes(const StandInProject& project)
{
    Writer out;
    out.blob(kMagic, sizeof kMagic);
    out.u32(kFileVersion);
    out.name(project.getName());
    // Only what the file can hold: objects other than this host's attribute lists are left out.
    uint32_t count = 0;
    for (const auto& [key, value] : project.attributes()) {
        if (value.kind != FTaggedValue::kObject ||
            dynamic_cast<AttributeList*>(FObject::fromUnknown(value.object))) {
            ++count;
        }
    }
    out.u32(count);
    for (const auto& [key, value] : project.attributes()) {
        if (value.kind == FTaggedValue::kObject) {
            auto* list = dynamic_cast<AttributeList*>(FObject::fromUnknown(value.object));
            if (!list) {
                continue;
            }
            out.name(key);
            out.u8(kList);
            out.u32(static_cast<uint32_t>(list->entries().size()));
            for (const auto& [entryName, entry] : list->entries()) {
                out.name(entryName);
                writeListValue(out, entry);
            }
            continue;
        }
        out.name(key);
        AttributeList::Value plain;
        plain.kind = value.kind;
        plain.integer = value.integer;
        plain.number = value.number;
        plain.text = value.text;
        writeListValue(out, plain);
    }
    return std::move(out.bytes);
}

IPtr<StandInProject> readProjectBytes(const std::vector<uint8_t>& bytes, std::shared_ptr<HostLog> log,
                                      std::string& error)
{
    Reader in(bytes);
    const uint8_t* magic = nullptr;
    if (bytes.size() < sizeof kMagic || !in.blob(sizeof kMagic, magic) ||
        std::memcmp(magic, kMagic, sizeof kMagic) != 0) {
        error = "not a project file of this host";
        return {};
    }
    uint32_t version = 0;
    std::string projectName;
    uint32_t count = 0;
    if (!in.u32(version)) {
        error = in.error;
        return {};
    }
    if (version != kFileVersion) {
        error = "project file version " + std::to_string(version) + " is not supported";
        return {};
    }
    if (!in.name(projectName) || !in.u32(count)) {
        error = in.error;
        return {};
    }
    if (count > kMaxAttributes) {
        error = std::to_string(count) + " attributes are more than a project holds";
        return {};
    }
    IPtr<StandInProject> project = owned(new StandInProject(log, projectName));
    for (uint32_t i = 0; i < count; ++i) {
        std::string key;
        uint8_t kind = 0;
        if (!in.name(key) || !in.u8(kind)) {
            error = in.error;
            return {};
        }
        if (project->attributes().count(key)) {
            error = "the attribute \"" + key + "\" appears twice";
            return {};
        }
        StandInProject::Attribute attribute;
        if (kind == kList) {
            uint32_t entries = 0;
            if (!in.u32(entries)) {
                error = in.error;
                return {};
            }
            if (entries > kMaxAttributes) {
                error = "the list \"" + key + "\" claims " + std::to_string(entries) + " values";
                return {};
            }
            IPtr<AttributeList> list = owned(new AttributeList);
            for (uint32_t e = 0; e < entries; ++e) {
                std::string entryName;
                uint8_t entryKind = 0;
                AttributeList::Value value;
                if (!in.name(entryName) || !in.u8(entryKind)) {
                    error = in.error;
                    return {};
                }
                if (list->entries().count(entryName)) {
                    error = "the value \"" + entryName + "\" appears twice in \"" + key + "\"";
                    return {};
                }
                if (entryKind == kList) {
                    error = "a list inside the list \"" + key + "\"";
                    return {};
                }
                if (!readListValue(in, entryKind, value)) {
                    error = in.error;
                    return {};
                }
                list->put(entryName, std::move(value));
            }
            attribute.kind = FTaggedValue::kObject;
            attribute.object = static_cast<HostAttributeList*>(list.get());
        } else {
            AttributeList::Value value;
            if (!readListValue(in, kind, value)) {
                error = in.error;
                return {};
            }
            if (value.kind == AttributeList::kBinaryKind) {
                error = "the attribute \"" + key + "\" is a binary block outside a list";
                return {};
            }
            attribute.kind = value.kind;
            attribute.integer = value.integer;
            attribute.number = value.number;
            attribute.text = value.text;
        }
        project->putAttribute(key, std::move(attribute));
    }
    if (in.left() != 0) {
        error = std::to_string(in.left()) + " bytes after the end of the project";
        return {};
    }
    return project;
}

IPtr<StandInProject> ProjectList::create(const std::string& name)
{
    IPtr<StandInProject> project = owned(new StandInProject(log, name));
    projects.push_back(project);
    log->add("project new \"" + name + "\"");
    activate(project);
    return project;
}

void ProjectList::activate(StandInProject* project)
{
    if (!project || project == activeProject.get()) {
        return;
    }
    deactivate();
    activeProject = project;
    log->add("project activated \"" + project->getName() + "\"");
    for (const IPtr<IProjectNotification2>& notification : registry.notifications.current()) {
        notification->projectActivated(project->asProject());
    }
}

void ProjectList::deactivate()
{
    IPtr<StandInProject> project = std::move(activeProject);
    if (!project) {
        return;
    }
    log->add("project deactivated \"" + project->getName() + "\"");
    for (const IPtr<IProjectNotification2>& notification : registry.notifications.current()) {
        notification->projectDeactivated(project->asProject(), 0);
    }
}

void ProjectList::close(StandInProject* project)
{
    if (!project) {
        return;
    }
    IPtr<StandInProject> held = project;
    if (project == activeProject.get()) {
        deactivate();
    }
    log->add("project closed \"" + project->getName() + "\"");
    for (const IPtr<IProjectNotification2>& notification : registry.notifications.current()) {
        notification->projectClosed(project->asProject(), 0);
    }
    projects.erase(std::remove(projects.begin(), projects.end(), held), projects.end());
}

bool ProjectList::store(StandInProject* project, const std::string& path, std::string& error)
{
    if (!project) {
        error = "no project to store";
        return false;
    }
    project->notifyStoring();
    size_t size = 0;
    if (!writeProjectFile(*project, path, error, &size)) {
        return false;
    }
    project->markStored();
    log->add("project stored \"" + project->getName() + "\" (" + std::to_string(size) + " bytes)");
    return true;
}

bool writeProjectFile(const StandInProject& project, const std::string& path, std::string& error,
                      size_t* size)
{
    const std::vector<uint8_t> bytes = writeProjectBytes(project);
    // A project the disk cannot take leaves the one saved before.
    if (const lx62::file::WriteError failed = lx62::file::replaceFile(
            path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()})) {
        error = failed.text;
        return false;
    }
    if (size) {
        *size = bytes.size();
    }
    return true;
}

IPtr<StandInProject> ProjectList::load(const std::string& path, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path + ": cannot be opened";
        return {};
    }
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    file.seekg(0, std::ios::beg);
    if (size < 0 || static_cast<uint64_t>(size) > kMaxFileSize) {
        error = path + ": larger than a project file can be";
        return {};
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (!file.read(reinterpret_cast<char*>(bytes.data()), size)) {
        error = path + ": cannot be read";
        return {};
    }
    std::string reason;
    IPtr<StandInProject> project = readProjectBytes(bytes, log, reason);
    if (!project) {
        error = path + ": " + reason;
        return {};
    }
    reopen(project);
    return project;
}

void ProjectList::reopen(StandInProject* project)
{
    if (!project) {
        return;
    }
    if (std::find(projects.begin(), projects.end(), project) == projects.end()) {
        projects.emplace_back(project);
    }
    log->add("project loading \"" + project->getName() + "\"");
    for (const IPtr<IProjectNotification2>& notification : registry.notifications.current()) {
        notification->projectLoading(project->asProject());
    }
    activate(project);
}

void ProjectList::clear()
{
    for (const IPtr<StandInProject>& project : projects) {
        project->clearNotifications();
    }
    activeProject.reset();
    projects.clear();
}

} // namespace lx62::dawhost
