// The test plug-in's controller.
#pragma once

#include "sdk/vst/EditControllerEx1.h"

namespace GainTest {

// Host main thread only.
class GainController : public Korvat::Vst::EditControllerEx1
{
public:
    Korvat::tresult initialize(Korvat::FUnknown* context) override;
    // Takes the processor's state into its parameters.
    Korvat::tresult setComponentState(Korvat::IBStream* state) override;
    Korvat::tresult setState(Korvat::IBStream* state) override;
    Korvat::tresult getState(Korvat::IBStream* state) override;
    // The processor's greeting sets the link parameter.
    Korvat::tresult receiveText(const Korvat::char8* text) override;

    static Korvat::FUnknown* create(void* context);
};

} // namespace GainTest
