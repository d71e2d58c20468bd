#include "standins/vst3host/FindRequest.h"

#include "sdk/base/IPtr.h"
#include "sdk/vst/IParameterFinder.h"

#include <sstream>

namespace lx62::vst3host {

using namespace Korvat;
using namespace Korvat::Vst;

std::optional<std::vector<ViewPoint>> findPoints(const std::string& text, std::string& why)
{
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    std::vector<ViewPoint> points;
    for (size_t i = 0; i + 1 < words.size(); i += 2) {
        ViewPoint point;
        size_t usedX = 0, usedY = 0;
        try {
            point.x = std::stoi(words[i], &usedX);
            point.y = std::stoi(words[i + 1], &usedY);
        } catch (const std::exception&) {
            usedX = 0;
        }
        if (usedX != words[i].size() || usedY != words[i + 1].size()) {
            why = "\"" + words[i] + " " + words[i + 1] + "\" is no point X Y of whole numbers";
            return std::nullopt;
        }
        points.push_back(point);
    }
    if (words.empty() || words.size() % 2 != 0) {
        why = "find takes points X Y [X Y]..., not \"" + text + "\"";
        return std::nullopt;
    }
    return points;
}

std::optional<ParamID> parameterUnder(IPlugView* view, int x, int y)
{
    IPtr<IParameterFinder> finder = queryInterfaceAs<IParameterFinder>(view);
    ParamID tag = 0;
    if (!finder || finder->findParameter(x, y, tag) != kResultOk) {
        return std::nullopt;
    }
    return tag;
}

std::string foundAnswer(const std::vector<ViewPoint>& points,
                        const std::function<std::optional<ParamID>(const ViewPoint&)>& at)
{
    std::string answer = "found:";
    for (const ViewPoint& point : points) {
        const std::optional<ParamID> tag = at(point);
        answer += tag ? " " + std::to_string(*tag) : " -";
    }
    return answer;
}

} // namespace lx62::vst3host
