#pragma once

#include <cstdint>

namespace kestrane::cg::runtime {

/// An object that callers know by a handle.
///
/// A handle is a place in a table and the number of times that place has been used. So one that
/// outlives its object is recognised, and never leads to a later object.
class Registered {
public:
    Registered(const Registered&) = delete;
    Registered& operator=(const Registered&) = delete;

protected:
    Registered();
    ~Registered();

    /// Null, with an error set, if there is no such object. Takes no lock.
    static Registered* find(std::uintptr_t id);

    const std::uintptr_t id_;
};

template <typename Object, typename Handle>
class Handled : public Registered {
public:
    Handle handle() const { return reinterpret_cast<Handle>(id_); }

    /// Null, with an error set, if the handle is null or its object is gone.
    static Object* from(Handle handle) {
        return static_cast<Object*>(find(reinterpret_cast<std::uintptr_t>(handle)));
    }

protected:
    ~Handled() = default;
};

template <typename Object>
auto handleOf(const Object* object) {
    return object ? object->handle() : nullptr;
}

/// Asks the object behind a handle; the answer is null or zero if there is none.
template <typename Object, typename Handle, typename Question>
auto ask(Handle handle, Question question) {
    Object* object = Object::from(handle);
    return object ? question(*object) : decltype(question(*object)){};
}

} // namespace kestrane::cg::runtime
