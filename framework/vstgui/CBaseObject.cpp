#include "framework/vstgui/CBaseObject.h"

const char* const kMsgTimerFired = "timer fired";
const char* const kMsgNewFocusView = "kMsgNewFocusView";
const char* const kMsgOldFocusView = "kMsgOldFocusView";
const char* const kMsgCheckIfViewContainer = "kMsgCheckIfViewContainer";

void CBaseObject::forget()
{
    if (count_ > 0 && --count_ == 0) {
        delete this;
    }
}

void CBaseObject::remember()
{
    ++count_;
}

CMessageResult CBaseObject::notify(CBaseObject*, CMessage)
{
    return kMessageUnknown;
}
