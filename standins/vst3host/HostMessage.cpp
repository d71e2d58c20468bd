#include "standins/vst3host/HostMessage.h"

namespace lx62::vst3host {

using namespace Korvat;

HostMessage::HostMessage() : attributes(owned(new HostAttributeList)) {}

tresult HostMessage::queryInterface(const TUID iid, void** obj)
{
    if (obj && answerInterface<Vst::IMessage>(this, iid, obj)) {
        return kResultOk;
    }
    return FObject::queryInterface(iid, obj);
}

FIDString HostMessage::getMessageID()
{
    return id.c_str();
}

void HostMessage::setMessageID(FIDString value)
{
    id = value ? value : "";
}

Vst::IAttributeList* HostMessage::getAttributes()
{
    return attributes;
}

} // namespace lx62::vst3host
