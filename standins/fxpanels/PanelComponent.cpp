#include "standins/fxpanels/PanelComponent.h"

#include "standins/fxpanels/PanelState.h"

#include "protocol/ParamTable.h"

#include <algorithm>

namespace lx62::fxpanels {

void PanelComponent::setTarget(ILXParmlink* parmlink, uint16_t element)
{
    if (parmlink != m_parmlink.get()) {
        m_parmlink = lx62::com::ComPtr<ILXParmlink>(parmlink);
    }
    m_element = element;
}

Korvat::tresult PanelComponent::queryInterface(const Korvat::TUID iid, void** obj)
{
    if (obj == nullptr) {
        return Korvat::kInvalidArgument;
    }
    if (Korvat::answerInterface<Korvat::FUnknown>(static_cast<Korvat::FUnknown*>(this), iid, obj) ||
        Korvat::answerInterface<Korvat::IPluginBase>(this, iid, obj) ||
        Korvat::answerInterface<Korvat::Vst::IComponent>(this, iid, obj)) {
        return Korvat::kResultOk;
    }
    *obj = nullptr;
    return Korvat::kNoInterface;
}

Korvat::tresult PanelComponent::setState(Korvat::IBStream* state)
{
    if (state == nullptr || !m_parmlink) {
        return Korvat::kResultFalse;
    }
    // One byte more than the largest state tells an over-long one apart.
    std::vector<uint8_t> bytes(kPanelStateMaxSize + 1);
    std::size_t size = 0;
    while (size < bytes.size()) {
        Korvat::int32 got = 0;
        const Korvat::tresult result =
            state->read(bytes.data() + size, static_cast<Korvat::int32>(bytes.size() - size), &got);
        if (got <= 0 || got > static_cast<Korvat::int32>(bytes.size() - size)) {
            break;
        }
        size += static_cast<std::size_t>(got);
        if (result != Korvat::kResultOk) {
            break;
        }
    }
    auto values = decodePanelState(bytes.data(), size, m_params);
    if (!values) {
        return Korvat::kResultFalse;
    }
    // A value no control of the panel can hold was never saved from it: the state is damaged, and
    // bringing it to a range end would set the device to what nobody chose.
    for (const auto& [param, value] : *values) {
        int32_t minimum = 0;
        int32_t maximum = 0;
        int32_t isSigned = 0;
        if (m_parmlink->getRange(param, &minimum, &maximum, &isSigned) != S_OK || value < minimum ||
            value > maximum) {
            return Korvat::kResultFalse;
        }
    }
    // The device recomputes other parameters from some (the morph position sets the 17 it drives):
    // those go first, so the values the state holds for the others are the ones that stay.
    std::stable_partition(values->begin(), values->end(), [](const auto& record) {
        return protocol::kParamTable[record.first].ruleSelector == protocol::rule::Own;
    });
    for (const auto& [param, value] : *values) {
        m_parmlink->setValue(param, m_element, value, 0, parmlinkflag::Clamp, true);
    }
    return Korvat::kResultOk;
}

Korvat::tresult PanelComponent::getState(Korvat::IBStream* state)
{
    if (state == nullptr || !m_parmlink) {
        return Korvat::kResultFalse;
    }
    PanelValues values;
    for (const uint16_t param : m_params) {
        int32_t value = 0;
        if (m_parmlink->getValue(param, m_element, &value, 0) != S_OK) {
            return Korvat::kResultFalse;
        }
        values.emplace_back(param, value);
    }
    std::vector<uint8_t> bytes = encodePanelState(values);
    Korvat::int32 written = 0;
    const Korvat::tresult result =
        state->write(bytes.data(), static_cast<Korvat::int32>(bytes.size()), &written);
    return result == Korvat::kResultOk && written == static_cast<Korvat::int32>(bytes.size())
               ? Korvat::kResultOk
               : Korvat::kResultFalse;
}

} // namespace lx62::fxpanels
