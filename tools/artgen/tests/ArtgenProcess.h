// Runs the generator program as the build does, for the tests.
#pragma once

#include <string>
#include <vector>

namespace lx62::artgen::test {

class ArtgenProcess
{
public:
    // Exit status of `lx62_artgen args...` (-1 when it could not start or did not exit normally);
    // its standard error lands in `errors`.
    static int run(const std::vector<std::string>& args, std::string& errors);
    // A fresh, empty folder under the test's work folder.
    static std::string freshFolder(const std::string& name);
    static std::string readFile(const std::string& path);
};

} // namespace lx62::artgen::test
