#include "standins/device/DeviceMemory.h"

#include "server/model/DefaultImage.h"
#include "protocol/ParamTable.h"
#include "server/model/SceneChunk.h"

#include <string_view>

namespace lx62::device {

using namespace lx62::protocol;

namespace {

std::vector<server::ParamListEntry> buildAllParameterList()
{
    std::vector<server::ParamListEntry> list;
    for (uint16_t group = server::group::None; group <= server::group::MorphSystem; ++group) {
        const server::ElementGroup* info = server::elementGroup(group);
        const uint16_t count = info ? info->count : 1;
        list.push_back({static_cast<int32_t>(server::ParamListEntry::kMarkerBit | count), nullptr});
        for (const protocol::ParamDescriptor& descriptor : server::kParamTable) {
            if (descriptor.elementGroup == group)
                list.push_back({server::ParamListEntry::kParameter, &descriptor});
        }
    }
    return list;
}

std::string_view chunkName(uint32_t address)
{
    switch (address) {
    case dumpaddress::CurrentScene:
        return "CurrentScene";
    case dumpaddress::MorphingTable:
        return "MorphingTable";
    case dumpaddress::All:
        return "All";
    default:
        return {};
    }
}

server::ParamList chunkList(uint32_t address)
{
    switch (address) {
    case dumpaddress::CurrentScene:
        return server::kCurrentSceneList;
    case dumpaddress::MorphingTable:
        return server::kMorphingTableList;
    default:
        return allParameterList();
    }
}

} // namespace

server::ParamList allParameterList()
{
    static const std::vector<server::ParamListEntry> list = buildAllParameterList();
    return list;
}

DeviceMemory::DeviceMemory() : model_(image_.data())
{
    server::fillDefaultImage(image_.data());
}

server::ModelResult DeviceMemory::write(uint16_t param, uint16_t element, uint16_t index, int32_t value,
                                        bool force, int32_t* stored)
{
    const uint32_t flags = server::writeflag::Clamp | (force ? server::writeflag::Force : 0);
    const server::ModelResult result =
        model_.writeWithPartners(param, element, index, value, flags, 0, 0, stored);
    model_.takeChangedBlocks();
    return result;
}

std::optional<int32_t> DeviceMemory::read(uint16_t param, uint16_t element, uint16_t index) const
{
    int32_t value = 0;
    if (!server::succeeded(model_.read(param, element, index, value)))
        return std::nullopt;
    return value;
}

std::optional<std::vector<uint8_t>> DeviceMemory::chunk(uint32_t address) const
{
    const std::string_view name = chunkName(address);
    if (name.empty())
        return std::nullopt;
    const server::ParamList list = chunkList(address);
    std::vector<uint8_t> bytes(server::SceneChunk::size(list));
    size_t written = 0;
    if (server::SceneChunk::write(model_, bytes, name, list, &written) != server::ChunkResult::Ok)
        return std::nullopt;
    bytes.resize(written);
    return bytes;
}

bool DeviceMemory::load(uint32_t address, std::span<const uint8_t> chunk)
{
    const std::string_view name = chunkName(address);
    if (name.empty())
        return false;
    const bool loaded = server::SceneChunk::read(model_, chunk, name) == server::ChunkResult::Ok;
    model_.takeChangedBlocks();
    return loaded;
}

server::EffectResult DeviceMemory::assignEffect(uint16_t kind, uint16_t channel, uint8_t insertPoint)
{
    const server::EffectResult result = server::EffectResources(model_).assign(kind, channel, insertPoint);
    model_.takeChangedBlocks();
    return result;
}

server::EffectResult DeviceMemory::releaseEffect(uint16_t kind, uint16_t channel)
{
    const server::EffectResult result = server::EffectResources(model_).release(kind, channel);
    model_.takeChangedBlocks();
    return result;
}

} // namespace lx62::device
