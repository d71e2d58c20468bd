// The stand-in host's projects and their files: what is stored comes back as it was, and a
// damaged or hostile file is refused with its reason, making no project and telling nobody.
#include "extension/base/FTaggedValue.h"
#include "platform/file/tests/FileSizeLimit.h"
#include "standins/dawhost/HostDevices.h"
#include "standins/dawhost/HostProjects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace Korvat;
using namespace lx62::dawhost;
using lx62::file::testing::FileSizeLimit;

using Bytes = std::vector<uint8_t>;

// Hears the registry's and a project's notifications.
class Listener : public FObject, public IProjectNotification2, public IProjectStorageNotification
{
public:
    tresult queryInterface(const TUID iid, void** obj) override
    {
        if (obj && (answerInterface<IProjectNotification2>(this, iid, obj) ||
                    answerInterface<IProjectStorageNotification>(this, iid, obj))) {
            return kResultOk;
        }
        return FObject::queryInterface(iid, obj);
    }
    KORVAT_REFCOUNT_FROM(FObject)
    KORVAT_CLASS_NAME("Listener", FObject)

    void projectActivated(HostProject*) override { heard.push_back("activated"); }
    void projectDeactivated(HostProject*, int32) override { heard.push_back("deactivated"); }
    void projectLoading(HostProject*) override { heard.push_back("loading"); }
    void projectClosed(HostProject*, int32) override { heard.push_back("closed"); }
    tresult projectNotification7(HostProject*) override { return kResultOk; }
    void projectNotification8(HostProject*) override {}
    void projectStoring(HostProject* project) override
    {
        heard.push_back("storing");
        // What an extension does: its record goes into the project as it is stored.
        IPtr<HostProjectAttributes> attributes = queryInterfaceAs<HostProjectAttributes>(project);
        ASSERT_TRUE(attributes);
        IPtr<AttributeList> list = owned(new AttributeList);
        const uint8_t scene[] = {0, 1, 2, 250};
        list->setBinary("Parmlink", scene, sizeof scene, true);
        FTaggedValue value;
        value.kind = FTaggedValue::kInteger;
        value.intValue = 11;
        list->set("WindowState-Size", value);
        value.kind = FTaggedValue::kObject;
        value.object = static_cast<HostAttributeList*>(list.get());
        attributes->setAttribute("LX62", value, 1);
        value.kind = FTaggedValue::kEmpty;
    }

    std::vector<std::string> heard;
};

IPtr<StandInProject> sampleProject()
{
    IPtr<StandInProject> project = owned(new StandInProject(std::make_shared<HostLog>(), "song"));
    IPtr<AttributeList> list = owned(new AttributeList);
    const Bytes scene = {'F', 0, 0xFF, 7, 0, 0, 0, 9};
    list->setBinary("Parmlink", scene.data(), static_cast<uint32>(scene.size()), true);
    list->setText("name", "Korvat");
    FTaggedValue value;
    value.kind = FTaggedValue::kInteger;
    value.intValue = -3;
    list->set("WindowHWSetupTab", value);
    value.kind = FTaggedValue::kFloat;
    value.floatValue = 0.25;
    list->set("level", value);
    StandInProject::Attribute attribute;
    attribute.kind = FTaggedValue::kObject;
    attribute.object = static_cast<HostAttributeList*>(list.get());
    project->putAttribute("LX62", attribute);
    StandInProject::Attribute tempo;
    tempo.kind = FTaggedValue::kInteger;
    tempo.integer = 120;
    project->putAttribute("tempo", tempo);
    return project;
}

AttributeList* listOf(StandInProject& project, const std::string& name)
{
    const auto found = project.attributes().find(name);
    if (found == project.attributes().end() || found->second.kind != FTaggedValue::kObject) {
        return nullptr;
    }
    return dynamic_cast<AttributeList*>(FObject::fromUnknown(found->second.object));
}

TEST(ProjectFile, HoldsTheProjectsAttributesAndLists)
{
    IPtr<StandInProject> sample = sampleProject();
    const Bytes bytes = writeProjectBytes(*sample);
    std::string error;
    IPtr<StandInProject> read = readProjectBytes(bytes, std::make_shared<HostLog>(), error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ("song", read->getName());
    EXPECT_EQ(120, read->attributes().at("tempo").integer);
    AttributeList* list = listOf(*read, "LX62");
    ASSERT_NE(nullptr, list);
    AttributeList* original = listOf(*sample, "LX62");
    ASSERT_EQ(original->entries().size(), list->entries().size());
    for (const auto& [name, value] : original->entries()) {
        SCOPED_TRACE(name);
        const AttributeList::Value& back = list->entries().at(name);
        EXPECT_EQ(value.kind, back.kind);
        EXPECT_EQ(value.integer, back.integer);
        EXPECT_EQ(value.number, back.number);
        EXPECT_EQ(value.text, back.text);
        EXPECT_EQ(value.bytes, back.bytes);
    }
    EXPECT_EQ(bytes, writeProjectBytes(*read)) << "written again, the same bytes";
}

TEST(ProjectFile, EveryCutIsRefused)
{
    const Bytes bytes = writeProjectBytes(*sampleProject());
    for (size_t size = 0; size < bytes.size(); ++size) {
        std::string error;
        const Bytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_FALSE(readProjectBytes(cut, std::make_shared<HostLog>(), error)) << "cut at " << size;
        EXPECT_FALSE(error.empty()) << "cut at " << size;
    }
}

// Little-endian pieces of a hand-made file.
struct Built
{
    Bytes bytes;
    Built& raw(std::initializer_list<uint8_t> values)
    {
        bytes.insert(bytes.end(), values);
        return *this;
    }
    Built& u16(uint16_t value) { return raw({uint8_t(value), uint8_t(value >> 8)}); }
    Built& u32(uint32_t value)
    {
        return raw({uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)});
    }
    Built& text(const std::string& value)
    {
        u16(static_cast<uint16_t>(value.size()));
        bytes.insert(bytes.end(), value.begin(), value.end());
        return *this;
    }
    Built& header(uint32_t count)
    {
        const std::string magic = "LX62PROJ";
        bytes.insert(bytes.end(), magic.begin(), magic.end());
        return u32(1).text("p").u32(count);
    }
};

TEST(ProjectFile, HostileFilesAreRefusedWithTheirReason)
{
    const struct
    {
        const char* what;
        Bytes bytes;
        const char* reason;
    } cases[] = {
        {"another file", Bytes{'P', 'K', 3, 4, 0, 0, 0, 0, 0, 0, 0, 0}, "not a project file"},
        {"a later version", Built{}.raw({'L', 'X', '6', '2', 'P', 'R', 'O', 'J'}).u32(2).bytes, "version 2"},
        {"a count beyond any project", Built{}.header(0x7FFFFFFF).bytes, "more than a project holds"},
        {"a name of no bytes", Built{}.header(1).text("").raw({1}).bytes, "a name of 0 bytes"},
        {"a name with a zero byte", Built{}.header(1).text(std::string("a\0b", 3)).raw({1}).bytes,
         "zero byte"},
        {"an unknown kind", Built{}.header(1).text("a").raw({9}).bytes, "unknown value kind 9"},
        {"a binary block longer than the file",
         Built{}.header(1).text("L").raw({5}).u32(1).text("b").raw({4}).u32(0xFFFFFFFF).bytes, "truncated"},
        {"a list in a list", Built{}.header(1).text("L").raw({5}).u32(1).text("M").raw({5}).u32(0).bytes,
         "a list inside"},
        {"a list claiming too many values", Built{}.header(1).text("L").raw({5}).u32(0xFFFFFF).bytes,
         "claims"},
        {"a binary block outside a list", Built{}.header(1).text("b").raw({4}).u32(0).bytes,
         "outside a list"},
        {"an attribute twice", Built{}.header(2).text("a").raw({3}).u32(0).text("a").raw({3}).u32(0).bytes,
         "appears twice"},
        {"bytes after the end", Built{}.header(0).raw({0}).bytes, "1 bytes after the end"},
    };
    for (const auto& hostile : cases) {
        SCOPED_TRACE(hostile.what);
        std::string error;
        EXPECT_FALSE(readProjectBytes(hostile.bytes, std::make_shared<HostLog>(), error));
        EXPECT_NE(std::string::npos, error.find(hostile.reason)) << error;
    }
}

class ProjectListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = std::filesystem::path(::testing::TempDir()) / ("projectlist-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        registry->addNotification(listener);
    }
    void TearDown() override
    {
        registry->notifications.clear();
        std::filesystem::remove_all(folder);
    }

    std::shared_ptr<HostLog> log = std::make_shared<HostLog>();
    IPtr<ProjectRegistry> registry = owned(new ProjectRegistry(log));
    IPtr<Listener> listener = owned(new Listener);
    ProjectList projects{log, *registry};
    std::filesystem::path folder;
};

TEST_F(ProjectListTest, StoresClosesAndLoadsAsTheBrandsHostDoes)
{
    IPtr<StandInProject> project = projects.create("song");
    project->addStorageNotification(listener);
    project->markChanged();
    std::string error;
    const std::string path = (folder / "song.lx62p").string();
    ASSERT_TRUE(projects.store(project, path, error)) << error;
    EXPECT_FALSE(project->isChanged());
    projects.close(project);
    EXPECT_EQ(nullptr, projects.active());

    IPtr<StandInProject> loaded = projects.load(path, error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_EQ(loaded.get(), projects.active());
    EXPECT_EQ(
        (std::vector<std::string>{"activated", "storing", "deactivated", "closed", "loading", "activated"}),
        listener->heard);
    AttributeList* list = listOf(*loaded, "LX62");
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(4u, list->getBinarySize("Parmlink"));
    EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(folder), {})) << "no file beside it";
}

// The disk fills up while the host stores the project: the store fails naming the file, the file
// stored before is still whole and alone, and the project still counts as changed.
TEST_F(ProjectListTest, AStoreOnAFullDiskKeepsTheFileStoredBefore)
{
    IPtr<StandInProject> project = projects.create("song");
    const std::string path = (folder / "song.lx62p").string();
    std::string error;
    ASSERT_TRUE(projects.store(project, path, error)) << error;
    const auto readFile = [](const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const Bytes old = readFile(path);

    StoredValue large;
    large.kind = FTaggedValue::kText8;
    large.text = std::string(64 * 1024, 'x');
    project->putAttribute("Large", std::move(large));
    project->markChanged();
    {
        const FileSizeLimit limit(16 * 1024);
        EXPECT_FALSE(projects.store(project, path, error));
    }
    EXPECT_NE(std::string::npos, error.find(path)) << error;
    EXPECT_EQ(old, readFile(path));
    EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(folder), {})) << "no file beside it";
    EXPECT_TRUE(project->isChanged()) << "what was not stored is still to be stored";
}

TEST_F(ProjectListTest, ADamagedFileChangesNothing)
{
    IPtr<StandInProject> active = projects.create("song");
    const std::string path = (folder / "damaged.lx62p").string();
    Bytes bytes = writeProjectBytes(*sampleProject());
    bytes.resize(bytes.size() - 3);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    listener->heard.clear();

    std::string error;
    EXPECT_FALSE(projects.load(path, error));
    EXPECT_NE(std::string::npos, error.find(path)) << error;
    EXPECT_NE(std::string::npos, error.find("truncated")) << error;
    EXPECT_FALSE(projects.load((folder / "missing.lx62p").string(), error));
    EXPECT_TRUE(listener->heard.empty());
    EXPECT_EQ(active.get(), projects.active());
    EXPECT_EQ(1u, projects.open().size());

    // A file that cannot be written leaves nothing behind either.
    EXPECT_FALSE(projects.store(active, (folder / "no-folder" / "song.lx62p").string(), error));
    EXPECT_FALSE(std::filesystem::exists(folder / "no-folder"));
}

} // namespace
