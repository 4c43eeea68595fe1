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

namespace detail {

/// Runs `work` with `counting` set, and returns what `counted` reached meanwhile.
template <typename Flag, typename Count, typename Work>
long countWhile(Flag& counting, Count& counted, Work& work) {
    counted = 0;
    counting = true;
    work();
    counting = false;
    return counted;
}

} // namespace detail

/// How often the calling thread allocates while `work` runs. Other threads are not counted.
template <typename Work>
long allocationsOf(Work work) {
    return detail::countWhile(detail::countingAllocations, detail::countedAllocations, work);
}

/// How often any thread of the program allocates while `work` runs.
template <typename Work>
long allocationsInProgramOf(Work work) {
    return detail::countWhile(detail::countingEverywhere, detail::countedEverywhere, work);
}

} // namespace kestrane::test
