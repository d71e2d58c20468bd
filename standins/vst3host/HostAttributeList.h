// The attribute list of a host message: named texts and binary values.
#pragma once

#include "sdk/base/FObject.h"
#include "sdk/vst/IConnectionPoint.h"

#include <map>
#include <string>
#include <vector>

namespace lx62::vst3host {

// Plug-in control threads; one thread at a time (messages are sent synchronously).
class HostAttributeList : public Korvat::FObject, public Korvat::Vst::IAttributeList
{
public:
    Korvat::tresult queryInterface(const Korvat::TUID iid, void** obj) override;
    KORVAT_REFCOUNT_FROM(Korvat::FObject)

    Korvat::tresult setString(AttrID id, const Korvat::TChar* string) override;
    // kResultFalse for an absent id, a null buffer or a size below one unit; a longer text is
    // cut to the buffer and terminated.
    Korvat::tresult getString(AttrID id, Korvat::TChar* string, Korvat::uint32 sizeInBytes) override;
    Korvat::tresult setBinary(AttrID id, const void* data, Korvat::uint32 sizeInBytes) override;
    Korvat::tresult getBinary(AttrID id, const void*& data, Korvat::uint32& sizeInBytes) override;

    KORVAT_CLASS_NAME("HostAttributeList", Korvat::FObject)

    // For the host's own report.
    std::vector<std::string> ids() const;

private:
    std::map<std::string, std::u16string> strings;
    std::map<std::string, std::vector<char>> binaries;
};

} // namespace lx62::vst3host
