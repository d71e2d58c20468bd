// lx62_manualgen <source.txt> <out.pdf> <image folder>...
//   sets the operation manual from its source text as a PDF, with the figures composed from the
//   PNGs of the image folders (the build's artwork).
#include "platform/file/ReplacingFile.h"
#include "tools/manualgen/ManualSource.h"
#include "tools/manualgen/ManualTypesetter.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: lx62_manualgen <source.txt> <out.pdf> <image folder>...\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "lx62_manualgen: cannot read %s\n", argv[1]);
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    lx62::manualgen::ManualSource source;
    std::string error;
    if (!lx62::manualgen::parseManual(text.str(), source, error)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    std::string pdf;
    if (!lx62::manualgen::typesetManual(source, std::vector<std::string>(argv + 3, argv + argc), pdf, error)) {
        std::fprintf(stderr, "lx62_manualgen: %s\n", error.c_str());
        return 1;
    }
    // Written beside the target and renamed over it: a failed write keeps the previous manual.
    if (const lx62::file::WriteError failed = lx62::file::replaceFile(argv[2], pdf)) {
        std::fprintf(stderr, "lx62_manualgen: %s\n", failed.text.c_str());
        return 1;
    }
    return 0;
}
