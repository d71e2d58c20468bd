// The places where compiled code writes, renames or removes a file: found in object files by the
// functions and classes they reference (relocations), however the source spells them (an alias of
// a namespace, a member called on a variable, arguments on the next line, a template's own name),
// and traced to their source line through the objects' line tables (inlined calls included).
//
// An open whose mode decides (open, fopen, QFile::open, a file stream's open) is a write unless its
// statement states a read-only mode. A virtual call through a reference or a pointer (a QIODevice&
// opened by a callee) names no function in the object and is not seen.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace lx62::file::testing {

struct WritePlace
{
    std::string file; // below the tree
    int line = 0;
    std::string what;      // the kind of write
    std::string call;      // the function or class referenced
    std::string function;  // the function the line belongs to, as the line tables name it
    std::string statement; // the source text from the line to the end of its statement
};

// Every place in the objects whose source lies in the tree, one per file and line, in file and line
// order. Problems (an object that cannot be read, a place without line tables) go to problems.
std::vector<WritePlace> findWritePlaces(const std::filesystem::path& tree,
                                        const std::vector<std::filesystem::path>& objects,
                                        std::vector<std::string>& problems);

// The object files a build made (compile_commands.json), and the compile command of each.
struct CompiledObject
{
    std::filesystem::path object;
    std::string command;
};
std::vector<CompiledObject> compiledObjects(const std::filesystem::path& buildDir);

} // namespace lx62::file::testing
