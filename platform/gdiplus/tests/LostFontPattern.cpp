// A font pattern this program makes through fontconfig and loses: the asan build's leak check must
// report it although every frame but ours lies in fontconfig (cmake/lsan.supp suppresses only
// what the system's own libraries keep).
#include <fontconfig/fontconfig.h>

#include <cstdio>

namespace {

FcPattern* g_kept = nullptr;

// Not inlined, so that its frame shows in the leak's stack.
__attribute__((noinline)) void makeAndLosePattern()
{
    g_kept = FcPatternCreate();
    FcPatternAddString(g_kept, FC_FAMILY, reinterpret_cast<const FcChar8*>("Arial"));
    g_kept = nullptr;
}

} // namespace

int main()
{
    makeAndLosePattern();
    std::puts("a font pattern lost");
    return 0;
}
