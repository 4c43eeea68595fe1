#include "SampleLoader.h"

#include <kestrane/collada/COLLADAReader.h>
#include <kestrane/scene/SceneManager.h>

#include <boost/make_shared.hpp>

#include <chrono>
#include <stdexcept>

namespace kestrane::soak {

SampleLoader::SampleLoader(boost::shared_ptr<core::event::EventManager> events,
                           boost::filesystem::path document)
    : events_(std::move(events)), document_(std::move(document)) {}

void SampleLoader::step() {
    {
        std::unique_lock lock(mutex_);
        if (!taken_.wait_for(lock, std::chrono::milliseconds(100), [this] { return !next_; }))
            return;
    }
    const auto scene = boost::make_shared<scene::SceneManager>(events_);
    if (!collada::COLLADAReader(document_.string()).loadScene(scene))
        throw std::runtime_error("cannot load " + document_.string());
    if (scene->getCameraInstanceCount() == 0)
        scene->createNewCamera(scene::Camera::Type::Perspective, "soak", "soak");
    const std::lock_guard lock(mutex_);
    next_ = scene;
    ++loaded_;
}

boost::shared_ptr<scene::SceneManager> SampleLoader::take() {
    boost::shared_ptr<scene::SceneManager> scene;
    {
        const std::lock_guard lock(mutex_);
        scene.swap(next_);
    }
    taken_.notify_one();
    return scene;
}

long SampleLoader::loaded() const {
    const std::lock_guard lock(mutex_);
    return loaded_;
}

} // namespace kestrane::soak
