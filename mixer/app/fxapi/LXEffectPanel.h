// The effect-editor panel interfaces: what the effect windows ask of a panel plug-in in the "fx"
// folder beside the program. A panel's root object answers these ids through qobject_cast; the
// window calls them in the order: type checks, createEditor (first product id, then the second),
// editorSize, setParmlink, setPaired, setUnit, setSampleRate, then the preset operations.
//
// The window and the panels are built against one Qt, one compiler and one C heap (task memory is
// malloc), so the vector and the Qt types may cross the plug-in boundary.
#pragma once

#include "interfaces/ILXParmlink.h"
#include "sdk/base/FUID.h"
#include "sdk/vst/IComponent.h"

#include <QSize>
#include <QWidget>
#include <QtPlugin>

#include <vector>

// GUI thread only.
class ILXEffect
{
public:
    // The operation before createEditor, which the windows never call.
    virtual ~ILXEffect() = default;
    // The panel's editor as a child of parent, or null when it does not serve that USB product id.
    virtual QWidget* createEditor(QWidget* parent, int usbProductId) = 0;
    // The device memory the editor reads and writes; the panel holds its own reference. Null unbinds.
    virtual void setParmlink(ILXParmlink* parmlink) = 0;
    // The device element the editor edits (an FX unit for the channel strip, 0 otherwise).
    virtual void setUnit(int unit) = 0;
    virtual QSize editorSize() = 0;
    virtual void setPaired(bool paired) = 0;
    // The component whose state is the preset; owned by the panel.
    virtual Korvat::Vst::IComponent* component() = 0;
    // The class id written into saved presets; owned by the panel.
    virtual const Korvat::FUID* classId() = 0;
    // Appends every class id whose presets the panel loads.
    virtual void acceptedClassIds(std::vector<Korvat::FUID>* ids) = 0;
    virtual void setSampleRate(int hz) = 0;
};

// A channel effect: 0 channel strip, 1 guitar amp.
class ILXEffectChFx
{
public:
    virtual int effectKind() = 0;

protected:
    ~ILXEffectChFx() = default;
};

// A guitar amp: 0 Clean, 1 Crunch, 2 Lead, 3 Drive.
class ILXEffectChGtrFx
{
public:
    virtual int ampType() = 0;

protected:
    ~ILXEffectChGtrFx() = default;
};

// The reverb: 0 Hall, 1 Room, 2 Plate.
class ILXEffectSonaris
{
public:
    virtual int reverbType() = 0;

protected:
    ~ILXEffectSonaris() = default;
};

#define ILXEffect_iid "ILXEffect/1.0"
#define ILXEffectChFx_iid "ILXEffectChFx/1.0"
#define ILXEffectChGtrFx_iid "ILXEffectChGtrFx/1.0"
#define ILXEffectSonaris_iid "ILXEffectSonaris/1.0"

Q_DECLARE_INTERFACE(ILXEffect, ILXEffect_iid)
Q_DECLARE_INTERFACE(ILXEffectChFx, ILXEffectChFx_iid)
Q_DECLARE_INTERFACE(ILXEffectChGtrFx, ILXEffectChGtrFx_iid)
Q_DECLARE_INTERFACE(ILXEffectSonaris, ILXEffectSonaris_iid)
