#include "sdk/vst/vstgui/CBaseObject.h"

namespace VSTGUI {

const char* const kMsgTimer = "timer fired";

void CBaseObject::forget()
{
    if (nbReference > 0 && --nbReference == 0) {
        delete this;
    }
}

void CBaseObject::remember()
{
    ++nbReference;
}

CMessageResult CBaseObject::notify(CBaseObject*, const char*)
{
    return kMessageUnknown;
}

} // namespace VSTGUI
