// lx62_artgen <table.tsv> <output folder>: draws every image of the table as <name>.png.
#include "tools/artgen/ArtGenerator.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: lx62_artgen <table.tsv> <output folder>\n");
        return 2;
    }
    std::string error;
    if (!lx62::artgen::ArtGenerator::run(argv[1], argv[2], error)) {
        std::fprintf(stderr, "lx62_artgen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
