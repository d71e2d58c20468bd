// What an editor implements to take files dropped onto its window: the editor view's control
// hands it the files (regular local files, UTF-8 paths) and the point in editor coordinates.
// An editor without it takes no drops.
#pragma once

#include "framework/gui/canvas/ZTypes.h"

#include <string>
#include <vector>

namespace Korvat::Vst {

class ZFileDropTarget
{
public:
    virtual ~ZFileDropTarget() = default;
    // True when the files were taken; false refuses the drop.
    virtual bool filesDropped(const std::vector<std::string>& files, const ZPoint& where) = 0;
};

} // namespace Korvat::Vst
