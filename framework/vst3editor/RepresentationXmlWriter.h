// Writes the host's XML parameter representation ("vstXML") into the host's stream: the
// document frame, pages, and the closing of whatever is still open.
#pragma once

#include "sdk/base/IBStream.h"
#include "sdk/vst/IXmlRepresentationController.h"

#include <string>

namespace Korvat::Vst {

class RepresentationXmlWriter
{
public:
    // Writes the document head. The stream is held (with a reference) until finish.
    RepresentationXmlWriter(const RepresentationInfo& info, const char* vendor, const char* name,
                            const char* classId, IBStream* stream);
    ~RepresentationXmlWriter();
    RepresentationXmlWriter(const RepresentationXmlWriter&) = delete;
    RepresentationXmlWriter& operator=(const RepresentationXmlWriter&) = delete;

    // Each answers false and writes nothing unless it moves the level by exactly one
    // (0 representation, 1 page, 2 cell, 3 layer). unit -1: no "unitID".
    bool beginPage(const char* name, int32 unit);
    bool endPage();
    bool endCell();
    bool endLayer();
    // Closes what is open, then the representation and the document; releases the stream.
    void finish();

    int32 level() const { return level_; }
    // Attribute text with &, <, >, " and ' written as entities.
    static std::string escape(const char* text);

private:
    bool step(int32 to);
    void line(const std::string& text);

    IBStream* stream_;
    int32 level_ = 0;
};

} // namespace Korvat::Vst
