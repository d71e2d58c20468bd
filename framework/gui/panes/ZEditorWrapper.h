// The editor's interface to its host: parameter edits, the effect's properties, resizing, and
// the platform implementations of bitmaps, menus and text fields. The VST3 view implements it.
#pragma once

#include "platform/com/InprocServer.h"
#include "platform/window/Window.h"

#include <cstdint>

class ZBitmapImp;
class ZMatrixMenuImp;
class ZTextEditImp;

class ZEditorWrapper
{
public:
    virtual void destroy() = 0;
    virtual bool setEffectProperty(int32_t identifier, void* value) = 0;
    virtual bool getEffectProperty(int32_t identifier, void* value) = 0;
    // The user's edit of a parameter: begin edit (once per gesture) and perform edit; the end
    // edit comes when the gesture ends.
    virtual void setParameter(int32_t tag, float normalizedValue) = 0;
    // Ends every gesture setParameter opened. The editor calls it where no mouse or key release
    // will follow: after an accepted wheel step and when a popup closes (a typed value's commit).
    // A binding that ends its gestures by itself keeps the default.
    virtual void endEdits() {}
    // Refreshes one parameter in the host, or every one for -1.
    virtual void updateParameter(int32_t tag) = 0;
    virtual void resizeEditor(int32_t width, int32_t height) = 0;
    virtual void hostHook() = 0;
    // The objects made are the caller's.
    virtual ZBitmapImp* createBitmapImp(const char* resourceName) = 0;
    virtual ZMatrixMenuImp* createMatrixMenuImp() = 0;
    virtual ZTextEditImp* createTextEditImp() = 0;
    virtual HINSTANCE getModuleInstance() = 0;
    // The editor's window; null while there is none.
    virtual HWND getWindowHandle() = 0;

protected:
    ~ZEditorWrapper() = default;
};
