// What the processor needs of the plug-in editor connected to it.
#pragma once

#include <cstdint>

struct ZEditorRect
{
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// The GUI framework's editor derives from this; the "ConnectEditorPointer" message carries the
// address of this base. Every editor registers itself while it lives, so a processor accepts
// only the address of a live editor of its own module.
//
// Construction, destruction, open and close on the host's GUI thread; setProperty may come from
// any thread the effect hub notifies on (the editor copies what it needs). The live registry
// has its own lock.
class ZEffectEditor
{
public:
    ZEffectEditor();
    ZEffectEditor(const ZEffectEditor&) = delete;
    ZEffectEditor& operator=(const ZEffectEditor&) = delete;
    virtual ~ZEffectEditor();

    // Property changes of the effect (the effect hub's numbers; 20000 a device change).
    virtual int32_t setProperty(int32_t type, void* value) = 0;
    // The editor itself for id 5000; false for other ids or a null out.
    virtual bool getInterface(int32_t id, void** out) = 0;
    virtual bool open(const ZEditorRect& rect) = 0;
    virtual void close() = 0;
    virtual bool isOpen() = 0;
    virtual void getRect(ZEditorRect* out) = 0;

    // True while `editor` is a constructed, not yet destroyed editor of this module.
    static bool isLive(const ZEffectEditor* editor);
};
