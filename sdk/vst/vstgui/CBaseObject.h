// The reference-counted base of the VSTGUI objects and their notification entry.
#pragma once

#include "sdk/base/Types.h"

namespace VSTGUI {

using Korvat::int32;

// Answers of notify().
enum CMessageResult : int32
{
    kMessageUnknown = 0,
    kMessageNotified = 1,
};

// Notification messages are constants shared by the whole module, recognised by identity.
extern const char* const kMsgTimer; // "timer fired"

// The count starts at 1. User-interface thread only.
class CBaseObject
{
public:
    CBaseObject() = default;
    CBaseObject(const CBaseObject&) = delete;
    CBaseObject& operator=(const CBaseObject&) = delete;

    virtual ~CBaseObject() = default;
    // Drops a reference; the object is destroyed when the count was 1.
    virtual void forget();
    virtual void remember();
    virtual CMessageResult notify(CBaseObject* sender, const char* message);

    int32 getNbReference() const { return nbReference; }

private:
    int32 nbReference = 1;
};

} // namespace VSTGUI
