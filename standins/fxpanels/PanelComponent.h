// The VST3 component of a stand-in panel: its state is the device values of the panel's parameters
// on the panel's current element (PanelState), so a preset saved from one channel's effect can be
// loaded onto another's.
#pragma once

#include "interfaces/ILXParmlink.h"
#include "platform/com/ComPtr.h"
#include "sdk/vst/IComponent.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace lx62::fxpanels {

// GUI thread only (the effect window saves and loads presets there). Owned by its panel: the
// reference count is kept for the callers' balance but never destroys the object.
class PanelComponent final : public Korvat::Vst::IComponent
{
public:
    explicit PanelComponent(std::vector<uint16_t> params) : m_params(std::move(params)) {}
    virtual ~PanelComponent() = default;

    void setTarget(ILXParmlink* parmlink, uint16_t element);

    Korvat::tresult queryInterface(const Korvat::TUID iid, void** obj) override;
    Korvat::uint32 addRef() override { return ++m_refs; }
    Korvat::uint32 release() override { return --m_refs; }
    Korvat::tresult initialize(Korvat::FUnknown*) override { return Korvat::kResultOk; }
    Korvat::tresult terminate() override { return Korvat::kResultOk; }
    Korvat::tresult getControllerClassId(Korvat::TUID) override { return Korvat::kNotImplemented; }
    Korvat::tresult setIoMode(Korvat::Vst::IoMode) override { return Korvat::kResultOk; }
    Korvat::int32 getBusCount(Korvat::Vst::MediaType, Korvat::Vst::BusDirection) override { return 0; }
    Korvat::tresult getBusInfo(Korvat::Vst::MediaType, Korvat::Vst::BusDirection, Korvat::int32,
                               Korvat::Vst::BusInfo&) override
    {
        return Korvat::kInvalidArgument;
    }
    Korvat::tresult getRoutingInfo(Korvat::Vst::RoutingInfo&, Korvat::Vst::RoutingInfo&) override
    {
        return Korvat::kNotImplemented;
    }
    Korvat::tresult activateBus(Korvat::Vst::MediaType, Korvat::Vst::BusDirection, Korvat::int32,
                                Korvat::TBool) override
    {
        return Korvat::kInvalidArgument;
    }
    Korvat::tresult setActive(Korvat::TBool) override { return Korvat::kResultOk; }
    // Takes a whole state or nothing: the device is written only after every record was checked,
    // each value within its parameter's range among them.
    Korvat::tresult setState(Korvat::IBStream* state) override;
    Korvat::tresult getState(Korvat::IBStream* state) override;

private:
    const std::vector<uint16_t> m_params;
    lx62::com::ComPtr<ILXParmlink> m_parmlink;
    uint16_t m_element = 0;
    std::atomic<Korvat::uint32> m_refs{1};
};

} // namespace lx62::fxpanels
