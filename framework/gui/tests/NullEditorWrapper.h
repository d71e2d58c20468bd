// A host binding that does nothing: tests derive from it and override only what they watch.
#pragma once

#include "framework/gui/panes/ZEditorWrapper.h"

#include <cstdint>

namespace lx62::gui::test {

class NullEditorWrapper : public ZEditorWrapper
{
public:
    void destroy() override {}
    bool setEffectProperty(int32_t, void*) override { return false; }
    bool getEffectProperty(int32_t, void*) override { return false; }
    void setParameter(int32_t, float) override {}
    void updateParameter(int32_t) override {}
    void resizeEditor(int32_t, int32_t) override {}
    void hostHook() override {}
    ZBitmapImp* createBitmapImp(const char*) override { return nullptr; }
    ZMatrixMenuImp* createMatrixMenuImp() override { return nullptr; }
    ZTextEditImp* createTextEditImp() override { return nullptr; }
    HINSTANCE getModuleInstance() override { return nullptr; }
    HWND getWindowHandle() override { return nullptr; }
};

} // namespace lx62::gui::test
