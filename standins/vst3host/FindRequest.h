// A host's find request: the parameter an editor's view finds under each of some points, as a host
// asks it for the control under its pointer (IParameterFinder). The request's points are
// "X Y [X Y]..."; the answer "found: TAG ...", "-" where the view finds none.
#pragma once

#include "sdk/base/IPlugView.h"
#include "sdk/vst/VstTypes.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lx62::vst3host {

struct ViewPoint
{
    int x = 0;
    int y = 0;
};

// The points of the text; none, with why, unless it holds one or more pairs of whole numbers.
std::optional<std::vector<ViewPoint>> findPoints(const std::string& text, std::string& why);

// The parameter the view finds under the point (view coordinates); none where it finds none or
// offers no finder.
std::optional<Korvat::Vst::ParamID> parameterUnder(Korvat::IPlugView* view, int x, int y);

// The answer line (without its newline): each point's parameter as `at` finds it.
std::string foundAnswer(const std::vector<ViewPoint>& points,
                        const std::function<std::optional<Korvat::Vst::ParamID>(const ViewPoint&)>& at);

} // namespace lx62::vst3host
