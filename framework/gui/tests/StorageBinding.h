// A host binding in the test or bench program itself that only hands the editor a storage and
// the program's own artwork (compiled into it): for drawing an editor without a plug-in host.
#pragma once

#include "framework/core/parameters/ZParameterStorageBase.h"
#include "framework/gui/gdiplus/ZWinGDIPlusBitmapImp.h"
#include "framework/gui/panes/ZEditorWrapper.h"
#include "platform/com/InprocServer.h"

namespace lx62::gui::test {

class StorageBinding : public ZEditorWrapper
{
public:
    explicit StorageBinding(ZParameterStorageBase* storage) : storage_(storage) {}
    void destroy() override {}
    bool setEffectProperty(int32_t, void*) override { return false; }
    bool getEffectProperty(int32_t id, void* value) override
    {
        if (id == 2 && value) {
            *static_cast<ZParameterStorageBase**>(value) = storage_;
            return true;
        }
        return false;
    }
    void setParameter(int32_t, float) override {}
    void updateParameter(int32_t) override {}
    void resizeEditor(int32_t, int32_t) override {}
    void hostHook() override {}
    ZBitmapImp* createBitmapImp(const char* name) override { return new ZWinGDIPlusBitmapImp(LX62_THIS_MODULE, name); }
    ZMatrixMenuImp* createMatrixMenuImp() override { return nullptr; }
    ZTextEditImp* createTextEditImp() override { return nullptr; }
    HINSTANCE getModuleInstance() override { return LX62_THIS_MODULE; }
    HWND getWindowHandle() override { return nullptr; }

private:
    ZParameterStorageBase* storage_;
};

} // namespace lx62::gui::test
