// lx62_artgen [--test] [--embed <file.cpp>] <table.tsv> <output folder>
//   draws every image of the table as <name>.png; --test paints the coded test artwork instead,
//   --embed also writes the C++ source that compiles the images into a module as resources.
// lx62_artgen --sheet <out.png> <table.tsv>...
//   draws every image of the tables onto one sheet for people to look at.
#include "tools/artgen/ArtGenerator.h"
#include "tools/artgen/SheetWriter.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

int main(int argc, char** argv)
{
    if (argc >= 2 && std::string_view(argv[1]) == "--sheet") {
        std::string error;
        if (argc < 4) {
            std::fprintf(stderr, "usage: lx62_artgen --sheet <out.png> <table.tsv>...\n");
            return 2;
        }
        if (!lx62::artgen::SheetWriter::write(std::vector<std::string>(argv + 3, argv + argc), argv[2],
                                              error)) {
            std::fprintf(stderr, "lx62_artgen: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    lx62::artgen::ArtOptions options;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--test") {
            options.mode = lx62::artgen::ArtMode::Test;
        } else if (arg == "--embed" && i + 1 < argc) {
            options.embedPath = argv[++i];
        } else {
            break;
        }
    }
    if (argc - i != 2) {
        std::fprintf(stderr, "usage: lx62_artgen [--test] [--embed <file.cpp>] <table.tsv> <output folder>\n"
                             "       lx62_artgen --sheet <out.png> <table.tsv>...\n");
        return 2;
    }
    std::string error;
    if (!lx62::artgen::ArtGenerator::run(argv[i], argv[i + 1], error, options)) {
        std::fprintf(stderr, "lx62_artgen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
