#include <kestrane/cg/runtime/detail/Handle.h>

#include <kestrane/cg/runtime/detail/Error.h>

#include <array>
#include <atomic>
#include <mutex>
#include <new>

namespace kestrane::cg::runtime {

namespace {

constexpr std::uintptr_t chunkSize = 1 << 10;
constexpr std::uintptr_t placeCount = 1 << 24;

struct Place {
    std::atomic<std::uintptr_t> id{0}; ///< 0 while the place is free.
    Registered* object = nullptr;
    std::uintptr_t nextFreeId = 0;
};

// Chunks never move and are never freed: readers need no lock, and a host may destroy its contexts
// as late as it likes.
std::array<std::atomic<Place*>, placeCount / chunkSize> chunks;
std::mutex tableMutex;
std::uintptr_t firstFreeId = 0;
std::uintptr_t firstUnusedPlace = 1;

Place* placeOf(std::uintptr_t id) {
    Place* chunk = chunks[id % placeCount / chunkSize].load(std::memory_order_acquire);
    return chunk ? chunk + id % chunkSize : nullptr;
}

std::uintptr_t takeFreeId() {
    if (const std::uintptr_t id = firstFreeId) {
        firstFreeId = placeOf(id)->nextFreeId;
        return id;
    }
    if (firstUnusedPlace == placeCount)
        throw std::bad_alloc();
    if (!placeOf(firstUnusedPlace))
        chunks[firstUnusedPlace / chunkSize].store(new Place[chunkSize], std::memory_order_release);
    return firstUnusedPlace++;
}

std::uintptr_t enter(Registered* object) {
    const std::lock_guard lock(tableMutex);
    const std::uintptr_t id = takeFreeId();
    Place& place = *placeOf(id);
    place.object = object;
    place.id.store(id, std::memory_order_release);
    return id;
}

} // namespace

Registered::Registered() : id_(enter(this)) {}

Registered::~Registered() {
    const std::lock_guard lock(tableMutex);
    Place& place = *placeOf(id_);
    place.id.store(0, std::memory_order_release);
    place.object = nullptr;
    place.nextFreeId = firstFreeId;
    firstFreeId = id_ + placeCount;
}

Registered* Registered::find(std::uintptr_t id) {
    const Place* place = id ? placeOf(id) : nullptr;
    if (place && place->id.load(std::memory_order_acquire) == id)
        return place->object;
    setError(CG_INVALID_HANDLE_ERROR);
    return nullptr;
}

} // namespace kestrane::cg::runtime
