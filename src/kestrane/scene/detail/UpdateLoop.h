#pragma once

#include <kestrane/scene/Forward.h>

#include <boost/date_time/posix_time/posix_time_duration.hpp>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kestrane::scene::detail {

/// A scene's coarse lock, its controllers, and the thread that updates them.
///
/// Shared with that thread, which outlives a scene that one of its own controllers releases.
class UpdateLoop : public std::enable_shared_from_this<UpdateLoop> {
public:
    UpdateLoop(boost::shared_ptr<Outbox> outbox, bool threaded);

    /// Starts the thread, unless it is running or the host updates the scene itself.
    void start();

    /// Ends the thread and releases the controllers.
    void stop();

    /// Threads get the lock in the order they ask, so neither hosts nor updates starve. False,
    /// without the lock, once the loop has stopped.
    bool lock();
    void unlock();

    void add(const boost::shared_ptr<ISceneController>& controller,
             const boost::shared_ptr<SceneManager>& scene);
    bool remove(const boost::shared_ptr<ISceneController>& controller);

    bool update(boost::posix_time::time_duration elapsed);

private:
    class Turn;
    class Call;
    using Controllers = std::vector<boost::shared_ptr<ISceneController>>;

    void run();
    bool pause();
    Controllers::iterator find(const ISceneController* controller);
    bool isBeingCalled(const ISceneController* controller) const;
    std::vector<const ISceneController*> controllersToUpdate();
    bool updateController(const ISceneController* controller,
                          boost::posix_time::time_duration elapsed);

    const boost::shared_ptr<Outbox> outbox_;
    const bool threaded_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::condition_variable stopping_;
    std::thread thread_;
    bool stopped_ = false;

    std::thread::id owner_;
    unsigned depth_ = 0;
    std::uint64_t nextTicket_ = 0;
    std::uint64_t servedTicket_ = 0;

    Controllers controllers_;
    std::vector<const ISceneController*> beingCalled_; ///< By the lock's owner, outermost first.
};

} // namespace kestrane::scene::detail
