#include "standins/vst3host/HostAttributeList.h"

#include <algorithm>
#include <cstring>

namespace lx62::vst3host {

using namespace Korvat;

tresult HostAttributeList::queryInterface(const TUID iid, void** obj)
{
    if (obj && answerInterface<Vst::IAttributeList>(this, iid, obj)) {
        return kResultOk;
    }
    return FObject::queryInterface(iid, obj);
}

tresult HostAttributeList::setString(AttrID id, const TChar* string)
{
    if (!id) {
        return kInvalidArgument;
    }
    strings[id] = string ? string : u"";
    return kResultOk;
}

tresult HostAttributeList::getString(AttrID id, TChar* string, uint32 sizeInBytes)
{
    if (!id || !string || sizeInBytes < sizeof(TChar)) {
        return kInvalidArgument;
    }
    auto found = strings.find(id);
    if (found == strings.end()) {
        return kResultFalse;
    }
    size_t count = std::min<size_t>(found->second.size(), sizeInBytes / sizeof(TChar) - 1);
    std::memcpy(string, found->second.data(), count * sizeof(TChar));
    string[count] = 0;
    return kResultOk;
}

tresult HostAttributeList::setBinary(AttrID id, const void* data, uint32 sizeInBytes)
{
    if (!id || (!data && sizeInBytes > 0)) {
        return kInvalidArgument;
    }
    auto* bytes = static_cast<const char*>(data);
    binaries[id].assign(bytes, bytes + sizeInBytes);
    return kResultOk;
}

tresult HostAttributeList::getBinary(AttrID id, const void*& data, uint32& sizeInBytes)
{
    if (!id) {
        return kInvalidArgument;
    }
    auto found = binaries.find(id);
    if (found == binaries.end()) {
        return kResultFalse;
    }
    data = found->second.data();
    sizeInBytes = static_cast<uint32>(found->second.size());
    return kResultOk;
}

std::vector<std::string> HostAttributeList::ids() const
{
    std::vector<std::string> all;
    for (const auto& entry : strings) {
        all.push_back(entry.first);
    }
    for (const auto& entry : binaries) {
        all.push_back(entry.first);
    }
    return all;
}

} // namespace lx62::vst3host
