// The C++ source that compiles a set of PNGs into a module as its "PNG" resources, named as the
// module stores them: upper case with the extension ("vlcs_knb" -> "VLCS_KNB.PNG").
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lx62::artgen {

class ResourceSource
{
public:
    // `images` holds (name without ".png", PNG bytes); `origin` names the table in a comment.
    static std::string write(const std::vector<std::pair<std::string, std::string>>& images,
                             std::string_view origin);
    static std::string resourceName(std::string_view name);
};

} // namespace lx62::artgen
