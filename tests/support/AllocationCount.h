#pragma once

// Include this in one source file of a test program, and only there: it replaces the program's
// operator new and delete, every form of them, so that each allocation meets its own kind of
// release under the sanitizers too.

#include <atomic>
#include <cstdlib>
#include <new>

namespace kestrane::test::detail {

inline thread_local bool countingAllocations = false;
inline thread_local long countedAllocations = 0;
inline std::atomic<bool> countingEverywhere{false};
inline std::atomic<long> countedEverywhere{0};

inline void* allocate(std::size_t size) noexcept {
    if (countingAllocations)
        ++countedAllocations;
    if (countingEverywhere.load(std::memory_order_relaxed))
        countedEverywhere.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size != 0 ? size : 1);
}

} // namespace kestrane::test::detail

void* operator new(std::size_t size) {
    if (void* memory = kestrane::test::detail::allocate(size))
        return memory;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return kestrane::test::detail::allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return kestrane::test::detail::allocate(size);
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete[](void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}

namespace kestrane::test {

/// How often the calling thread allocates while `work` runs. Other threads are not counted.
template <typename Work>
long allocationsOf(Work work) {
    detail::countedAllocations = 0;
    detail::countingAllocations = true;
    work();
    detail::countingAllocations = false;
    return detail::countedAllocations;
}

/// How often any thread of the program allocates while `work` runs.
template <typename Work>
long allocationsInProgramOf(Work work) {
    detail::countedEverywhere = 0;
    detail::countingEverywhere = true;
    work();
    detail::countingEverywhere = false;
    return detail::countedEverywhere;
}

} // namespace kestrane::test
