#pragma once

#include <kestrane/core/event/EventAttachment.h>
#include <kestrane/scene/Forward.h>

#include <memory>
#include <mutex>
#include <string>

namespace kestrane::scene::detail {

/// Guards every node and every scene's libraries. It is held only within one operation.
///
/// There is one for the process, because nodes exist outside scenes and pass between them. A
/// node's destructor takes it, so nothing that may own a node is released under it.
std::mutex& modelMutex();

/// Holds the model's lock for one change, and raises that change's events after letting go.
class Edit {
public:
    Edit() : lock_(modelMutex()) {}
    ~Edit();

    Edit(const Edit&) = delete;
    Edit& operator=(const Edit&) = delete;

    /// All the events of one edit belong to one scene.
    void raise(const SceneData& scene, const char* eventName, std::string data,
               std::shared_ptr<const core::event::EventAttachment> attachment = nullptr);

private:
    std::unique_lock<std::mutex> lock_;
    boost::shared_ptr<Outbox> outbox_;
};

/// The payload that has these arguments.
template <typename... Rest>
std::string payload(std::string first, const Rest&... rest) {
    (first.append(",").append(rest), ...);
    return first;
}

/// A copy of a field that the model's lock guards.
template <typename Value>
Value guardedCopy(const Value& field) {
    const std::lock_guard lock(modelMutex());
    return field;
}

/// Sets a field that the model's lock guards. The old value is released after the lock.
template <typename Value>
void guardedAssign(Value& field, Value value) {
    const std::lock_guard lock(modelMutex());
    std::swap(field, value);
}

} // namespace kestrane::scene::detail
