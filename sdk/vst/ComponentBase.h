// Shared base of the processor component and the edit controller: host context and peer.
#pragma once

#include "sdk/base/FObject.h"
#include "sdk/base/IPluginBase.h"
#include "sdk/base/IPtr.h"
#include "sdk/vst/IConnectionPoint.h"

namespace Korvat::Vst {

// Host threads as VST3 calls them: initialisation and connection on the main thread. Not locked.
class ComponentBase : public FObject, public IPluginBase, public IConnectionPoint
{
public:
    ComponentBase() = default;

    tresult queryInterface(const TUID iid, void** obj) override;
    KORVAT_REFCOUNT_FROM(FObject)

    // IPluginBase
    // kResultFalse when a context is already kept.
    tresult initialize(FUnknown* context) override;
    // Lets go of the context and of the peer (which is told to disconnect from this one).
    tresult terminate() override;

    // IConnectionPoint
    tresult connect(IConnectionPoint* other) override;
    tresult disconnect(IConnectionPoint* other) override;
    // Handles "TextMessage" (attribute "Text") through receiveText; kResultFalse for others.
    tresult notify(IMessage* message) override;

    KORVAT_CLASS_NAME("ComponentBase", FObject)

    // Text of a "TextMessage" from the peer (at most 255 characters).
    virtual tresult receiveText(const char8* text);

    // A new message from the host (one reference for the caller), or null.
    IMessage* allocateMessage();
    // The peer's notify; kResultFalse without peer or message.
    tresult sendMessage(IMessage* message);
    // A new message with one binary attribute, sent to the peer.
    tresult sendBinaryAttributeMessage(FIDString messageId, FIDString attributeId, const void* data,
                                       uint32 size);

    FUnknown* getHostContext() const { return hostContext; }
    IConnectionPoint* getPeer() const { return peerConnection; }

protected:
    IPtr<FUnknown> hostContext;
    IPtr<IConnectionPoint> peerConnection;
};

} // namespace Korvat::Vst
