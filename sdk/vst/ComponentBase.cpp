#include "sdk/vst/ComponentBase.h"

#include "sdk/strings/String.h"
#include "sdk/vst/IHostApplication.h"

#include <cstring>

namespace Korvat::Vst {

namespace {

constexpr const char8* kTextMessage = "TextMessage";
constexpr const char8* kTextAttribute = "Text";

} // namespace

tresult ComponentBase::queryInterface(const TUID iid, void** obj)
{
    if (obj && iidEqual(iid, IPluginBase::iid)) {
        addRef();
        *obj = static_cast<IPluginBase*>(this);
        return kResultOk;
    }
    if (obj && answerInterface<IConnectionPoint>(this, iid, obj)) {
        return kResultOk;
    }
    return FObject::queryInterface(iid, obj);
}

tresult ComponentBase::initialize(FUnknown* context)
{
    if (hostContext) {
        return kResultFalse;
    }
    hostContext = context;
    return kResultOk;
}

tresult ComponentBase::terminate()
{
    hostContext = nullptr;
    if (IPtr<IConnectionPoint> peer = peerConnection) {
        peerConnection = nullptr;
        peer->disconnect(this);
    }
    return kResultOk;
}

tresult ComponentBase::connect(IConnectionPoint* other)
{
    if (!other) {
        return kInvalidArgument;
    }
    if (peerConnection) {
        return kResultFalse;
    }
    peerConnection = other;
    return kResultOk;
}

tresult ComponentBase::disconnect(IConnectionPoint* other)
{
    if (!peerConnection || other != peerConnection.get()) {
        return kResultFalse;
    }
    peerConnection = nullptr;
    return kResultOk;
}

tresult ComponentBase::notify(IMessage* message)
{
    if (!message) {
        return kInvalidArgument;
    }
    FIDString id = message->getMessageID();
    if (!id || std::strcmp(id, kTextMessage) != 0) {
        return kResultFalse;
    }
    IAttributeList* attributes = message->getAttributes();
    char16 wide[128] = {};
    if (!attributes || attributes->getString(kTextAttribute, wide, sizeof(wide)) != kResultOk) {
        return kResultFalse;
    }
    wide[127] = 0;
    String text(wide);
    char8 narrow[256] = {};
    if (!text.toMultiByte()) {
        return kResultFalse;
    }
    text.copyTo8(narrow, 0, text.length() < 255 ? text.length() : 255);
    return receiveText(narrow);
}

tresult ComponentBase::receiveText(const char8*)
{
    return kResultOk;
}

IMessage* ComponentBase::allocateMessage()
{
    IPtr<IHostApplication> application = queryInterfaceAs<IHostApplication>(hostContext);
    if (!application) {
        return nullptr;
    }
    void* message = nullptr;
    if (application->createInstance(IMessage::iid, IMessage::iid, &message) != kResultOk) {
        return nullptr;
    }
    return static_cast<IMessage*>(message);
}

tresult ComponentBase::sendMessage(IMessage* message)
{
    if (!message || !peerConnection) {
        return kResultFalse;
    }
    return peerConnection->notify(message);
}

tresult ComponentBase::sendBinaryAttributeMessage(FIDString messageId, FIDString attributeId, const void* data,
                                                  uint32 size)
{
    IMessage* message = allocateMessage();
    if (message == nullptr) {
        return kResultFalse;
    }
    message->setMessageID(messageId);
    if (IAttributeList* attributes = message->getAttributes()) {
        attributes->setBinary(attributeId, data, size);
    }
    const tresult result = sendMessage(message);
    message->release();
    return result;
}

} // namespace Korvat::Vst
