#include "standins/dawhost/tests/ProjectFiles.h"

#include "extension/base/FTaggedValue.h"
#include "standins/dawhost/HostDevices.h"

#include <gtest/gtest.h>

#include <memory>

namespace lx62::dawhost::testing {

using namespace Korvat;

IPtr<StandInProject> projectWithScene(const std::string& name, const std::vector<uint8_t>& scene)
{
    IPtr<StandInProject> project = owned(new StandInProject(std::make_shared<HostLog>(), name));
    IPtr<AttributeList> list = owned(new AttributeList);
    list->setBinary("Parmlink", scene.data(), static_cast<uint32>(scene.size()), true);
    StoredValue record;
    record.kind = FTaggedValue::kObject;
    record.object = static_cast<HostAttributeList*>(list.get());
    project->putAttribute("LX62", std::move(record));
    return project;
}

void writeProjectWithScene(const std::string& path, const std::string& name,
                           const std::vector<uint8_t>& scene)
{
    std::string error;
    EXPECT_TRUE(writeProjectFile(*projectWithScene(name, scene), path, error)) << error;
}

} // namespace lx62::dawhost::testing
