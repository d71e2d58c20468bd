// The edit controller a host talks to and the host's handlers it reports edits to.
#pragma once

#include "sdk/base/IBStream.h"
#include "sdk/base/IPlugView.h"
#include "sdk/base/IPluginBase.h"
#include "sdk/vst/VstTypes.h"

namespace Korvat::Vst {

struct ParameterInfo
{
    enum ParameterFlags : int32
    {
        kNoFlags = 0,
        kCanAutomate = 1,
        kIsReadOnly = 2,
        kIsBypass = 0x10000,
    };

    ParamID id;
    String128 title;
    String128 shortTitle;
    String128 units;
    // 0 continuous, 1 two-state switch, n a list of n + 1 entries.
    int32 stepCount;
    ParamValue defaultNormalizedValue;
    UnitID unitId;
    int32 flags;
};

static_assert(sizeof(ParameterInfo) == 792);

// Flags of IComponentHandler::restartComponent.
enum RestartFlags : int32
{
    kParamValuesChanged = 4,
    kParamTitlesChanged = 16,
};

// Implemented by the host.
class IComponentHandler : public FUnknown
{
public:
    virtual tresult beginEdit(ParamID id) = 0;
    virtual tresult performEdit(ParamID id, ParamValue valueNormalized) = 0;
    virtual tresult endEdit(ParamID id) = 0;
    virtual tresult restartComponent(int32 flags) = 0;

    // Identifier of this project (it is not among the published ones).
    static constexpr FUID iid{0x60105AA1, 0x2C5B4F5E, 0x8FA96E6E, 0x8CDA0BCE};

protected:
    ~IComponentHandler() = default;
};

// Asked of the host's component handler.
class IComponentHandler2 : public FUnknown
{
public:
    virtual tresult startGroupEdit() = 0;
    virtual tresult finishGroupEdit() = 0;
    virtual tresult setDirty(TBool state) = 0;
    virtual tresult requestOpen(FIDString name) = 0;

    static constexpr FUID iid{0xF040B4B3, 0xA36045EC, 0xABCDC045, 0xB4D5A2CC};

protected:
    ~IComponentHandler2() = default;
};

class IEditController : public IPluginBase
{
public:
    virtual tresult setComponentState(IBStream* state) = 0;
    virtual tresult setState(IBStream* state) = 0;
    virtual tresult getState(IBStream* state) = 0;
    virtual int32 getParameterCount() = 0;
    virtual tresult getParameterInfo(int32 paramIndex, ParameterInfo& info) = 0;
    virtual tresult getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) = 0;
    virtual tresult getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) = 0;
    virtual ParamValue normalizedParamToPlain(ParamID id, ParamValue valueNormalized) = 0;
    virtual ParamValue plainParamToNormalized(ParamID id, ParamValue plainValue) = 0;
    virtual ParamValue getParamNormalized(ParamID id) = 0;
    virtual tresult setParamNormalized(ParamID id, ParamValue value) = 0;
    virtual tresult setComponentHandler(IComponentHandler* handler) = 0;
    // A new view with one reference for the caller, or null.
    virtual IPlugView* createView(FIDString name) = 0;

    static constexpr FUID iid{0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E};

protected:
    ~IEditController() = default;
};

class IEditController2 : public FUnknown
{
public:
    virtual tresult setKnobMode(int32 mode) = 0; // KnobModes
    virtual tresult openHelp(TBool onlyCheck) = 0;
    virtual tresult openAboutBox(TBool onlyCheck) = 0;

    static constexpr FUID iid{0x7F4EFE59, 0xF3204967, 0xAC27A3AE, 0xAFB63038};

protected:
    ~IEditController2() = default;
};

} // namespace Korvat::Vst
