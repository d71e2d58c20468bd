// Reference-counted objects of the view tree and the notification messages, recognised by
// identity: a message is one of these constants, never a text compared.
#pragma once

#include "framework/vstgui/VstguiTypes.h"

using CMessage = const char*;

extern const char* const kMsgTimerFired;
extern const char* const kMsgNewFocusView;
extern const char* const kMsgOldFocusView;
extern const char* const kMsgCheckIfViewContainer;

class CBaseObject
{
public:
    CBaseObject() = default;
    CBaseObject(const CBaseObject&) = delete;
    CBaseObject& operator=(const CBaseObject&) = delete;

    // The count starts at 1; the last forget destroys the object.
    virtual void forget();
    virtual void remember();
    virtual CMessageResult notify(CBaseObject* sender, CMessage message);
    int32_t getNbReference() const { return count_; }

protected:
    virtual ~CBaseObject() = default;

private:
    int32_t count_ = 1;
};
