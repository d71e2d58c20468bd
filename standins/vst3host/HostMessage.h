// A message between a plug-in's processor and controller, made by the host.
#pragma once

#include "standins/vst3host/HostAttributeList.h"
#include "sdk/base/IPtr.h"

#include <string>

namespace lx62::vst3host {

// Plug-in control threads; one thread at a time.
class HostMessage : public Korvat::FObject, public Korvat::Vst::IMessage
{
public:
    HostMessage();

    Korvat::tresult queryInterface(const Korvat::TUID iid, void** obj) override;
    KORVAT_REFCOUNT_FROM(Korvat::FObject)

    Korvat::FIDString getMessageID() override;
    void setMessageID(Korvat::FIDString id) override;
    Korvat::Vst::IAttributeList* getAttributes() override;

    KORVAT_CLASS_NAME("HostMessage", Korvat::FObject)

private:
    std::string id;
    Korvat::IPtr<HostAttributeList> attributes;
};

} // namespace lx62::vst3host
