#pragma once

#include <kestrane/scene/Forward.h>

#include <boost/filesystem/path.hpp>
#include <boost/shared_ptr.hpp>

#include <condition_variable>
#include <mutex>

namespace kestrane::soak {

/// Reads a document into a new scene again and again, one scene ahead of the render thread, which
/// takes them to attach them.
///
/// Owned by the soak. step() belongs to the loading thread; any thread may call the rest.
class SampleLoader {
public:
    SampleLoader(boost::shared_ptr<core::event::EventManager> events,
                 boost::filesystem::path document);

    /// Reads a scene, unless one is waiting; then it waits a little. Throws std::runtime_error.
    void step();

    /// The scene that waits, if there is one.
    boost::shared_ptr<scene::SceneManager> take();

    long loaded() const;

private:
    const boost::shared_ptr<core::event::EventManager> events_;
    const boost::filesystem::path document_;
    mutable std::mutex mutex_;
    std::condition_variable taken_;
    boost::shared_ptr<scene::SceneManager> next_;
    long loaded_ = 0;
};

} // namespace kestrane::soak
