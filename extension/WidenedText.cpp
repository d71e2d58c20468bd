#include "extension/WidenedText.h"

#include <map>
#include <mutex>
#include <string>

namespace lx62::extension {

namespace {

struct Cache
{
    std::mutex lock;
    // Keyed by address: every literal is widened once.
    std::map<const char*, std::u16string> copies;
};

Cache& cache()
{
    static Cache instance;
    return instance;
}

} // namespace

const char16_t* widenText(const char* text)
{
    if (!text) {
        return nullptr;
    }
    Cache& c = cache();
    std::lock_guard<std::mutex> guard(c.lock);
    auto found = c.copies.find(text);
    if (found == c.copies.end()) {
        std::u16string wide;
        for (const char* p = text; *p; ++p) {
            wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(*p)));
        }
        found = c.copies.emplace(text, std::move(wide)).first;
    }
    return found->second.c_str();
}

} // namespace lx62::extension
