#include "standins/vst3host/HostApplication.h"

#include "standins/vst3host/HostAttributeList.h"
#include "standins/vst3host/HostMessage.h"
#include "sdk/vst/Utf16Buffer.h"

namespace lx62::vst3host {

using namespace Korvat;

HostApplication::HostApplication(std::u16string name) : name(std::move(name))
{
    registerClass(Vst::IMessage::iid, [this]() -> FUnknown* {
        ++messagesCreated;
        return static_cast<Vst::IMessage*>(new HostMessage);
    });
    registerClass(Vst::IAttributeList::iid,
                  []() -> FUnknown* { return static_cast<Vst::IAttributeList*>(new HostAttributeList); });
}

tresult HostApplication::queryInterface(const TUID iid, void** obj)
{
    if (obj && answerInterface<Vst::IHostApplication>(this, iid, obj)) {
        return kResultOk;
    }
    if (obj) {
        for (ContextInterface& entry : contextInterfaces) {
            if (iidEqual(iid, entry.iid.toTUID())) {
                return entry.object->queryInterface(iid, obj);
            }
        }
    }
    return FObject::queryInterface(iid, obj);
}

tresult HostApplication::getName(Vst::String128 text)
{
    if (!text) {
        return kInvalidArgument;
    }
    Vst::Utf16Buffer(text, 128).assign(name.c_str());
    return kResultOk;
}

tresult HostApplication::createInstance(const TUID cid, const TUID iid, void** obj)
{
    if (!obj) {
        return kInvalidArgument;
    }
    *obj = nullptr;
    for (const RegisteredClass& entry : classes) {
        if (!iidEqual(cid, entry.cid.toTUID())) {
            continue;
        }
        IPtr<FUnknown> instance = owned(entry.creator());
        if (!instance) {
            return kResultFalse;
        }
        void* face = nullptr;
        if (instance->queryInterface(iid, &face) != kResultOk || !face) {
            return kResultFalse;
        }
        *obj = face;
        return kResultOk;
    }
    return kResultFalse;
}

void HostApplication::registerClass(const FUID& cid, Creator creator)
{
    for (RegisteredClass& entry : classes) {
        if (entry.cid == cid) {
            entry.creator = std::move(creator);
            return;
        }
    }
    classes.push_back({cid, std::move(creator)});
}

void HostApplication::addContextInterface(const FUID& iid, FUnknown* object)
{
    if (object) {
        contextInterfaces.push_back({iid, IPtr<FUnknown>(object)});
    }
}

} // namespace lx62::vst3host
