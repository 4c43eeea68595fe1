#include <kestrane/scene/detail/Edit.h>

#include <kestrane/scene/detail/Outbox.h>
#include <kestrane/scene/detail/SceneData.h>

namespace kestrane::scene::detail {

std::mutex& modelMutex() {
    static std::mutex mutex;
    return mutex;
}

Edit::~Edit() {
    lock_.unlock();
    if (outbox_)
        outbox_->flush();
}

void Edit::raise(const SceneData& scene, const char* eventName, std::string data,
                 std::shared_ptr<const core::event::EventAttachment> attachment) {
    outbox_ = scene.outbox;
    outbox_->post(eventName, std::move(data), std::move(attachment));
}

} // namespace kestrane::scene::detail
