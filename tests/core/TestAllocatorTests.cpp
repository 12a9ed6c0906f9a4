#include <dlfcn.h>
#include <gtest/gtest.h>
#include <new>

namespace
{
void* baseOf (const void* address)
{
    Dl_info info{};
    return dladdr (address, &info) != 0 ? info.dli_fbase : nullptr;
}

void definedInThisExecutable() {}
} // namespace

// A replaced global operator new in this executable would turn off the sanitizers' checks of
// new/delete pairs for every test in it: replacements belong in an executable of their own.
TEST (TestExecutable, UsesTheLibraryOperatorNewAndDelete)
{
    void* (*allocate) (std::size_t) = &::operator new;
    void (*release) (void*) noexcept = &::operator delete;

    const auto* executable = baseOf (reinterpret_cast<const void*> (&definedInThisExecutable));
    ASSERT_NE (executable, nullptr);
    EXPECT_NE (baseOf (reinterpret_cast<const void*> (allocate)), executable);
    EXPECT_NE (baseOf (reinterpret_cast<const void*> (release)), executable);
}
