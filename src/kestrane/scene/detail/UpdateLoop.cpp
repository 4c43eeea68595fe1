#include <kestrane/scene/detail/UpdateLoop.h>

#include <kestrane/scene/ISceneController.h>
#include <kestrane/scene/detail/Outbox.h>

#include <algorithm>
#include <chrono>
#include <iostream>

namespace kestrane::scene::detail {

namespace {

constexpr std::chrono::milliseconds pauseBetweenUpdates(10);

void reportFailure(const char* reason) {
    std::cerr << "[EXCEPTION] A scene controller failed to update: " << reason << '\n';
}

} // namespace

/// Holds the scene's lock, if that is still to be had.
class UpdateLoop::Turn {
public:
    explicit Turn(UpdateLoop& loop) : loop_(loop) { loop_.lock(); }
    ~Turn() { loop_.unlock(); }

private:
    UpdateLoop& loop_;
};

/// Holds a controller for one call, provided that it is still listed. remove() waits for this.
class UpdateLoop::Call {
public:
    Call(UpdateLoop& loop, const ISceneController* controller) : loop_(loop) {
        const std::lock_guard lock(loop_.mutex_);
        if (const auto entry = loop_.find(controller); entry != loop_.controllers_.end())
            controller_ = *entry;
        loop_.beingCalled_.push_back(controller_.get());
    }

    ~Call() {
        // Let go first, so that a removed controller dies on its remover's thread, not on ours.
        controller_.reset();
        const std::lock_guard lock(loop_.mutex_);
        loop_.beingCalled_.pop_back();
        loop_.changed_.notify_all();
    }

    ISceneController* controller() const { return controller_.get(); }

private:
    UpdateLoop& loop_;
    boost::shared_ptr<ISceneController> controller_;
};

UpdateLoop::UpdateLoop(boost::shared_ptr<Outbox> outbox, bool threaded)
    : outbox_(std::move(outbox)), threaded_(threaded) {}

void UpdateLoop::start() {
    const std::lock_guard lock(mutex_);
    if (threaded_ && !stopped_ && !thread_.joinable())
        thread_ = std::thread([self = shared_from_this()] { self->run(); });
}

void UpdateLoop::stop() {
    Controllers controllers;
    std::thread thread;
    {
        const std::lock_guard lock(mutex_);
        stopped_ = true;
        controllers.swap(controllers_);
        thread.swap(thread_);
    }
    changed_.notify_all();
    stopping_.notify_all();

    if (thread.get_id() == std::this_thread::get_id())
        thread.detach();
    else if (thread.joinable())
        thread.join();
}

bool UpdateLoop::lock() {
    std::unique_lock lock(mutex_);
    if (owner_ != std::this_thread::get_id()) {
        const std::uint64_t ticket = nextTicket_++;
        changed_.wait(lock, [&] { return stopped_ || servedTicket_ == ticket; });
        if (stopped_)
            return false;
        owner_ = std::this_thread::get_id();
    }
    ++depth_;
    return true;
}

void UpdateLoop::unlock() {
    const std::lock_guard lock(mutex_);
    if (owner_ != std::this_thread::get_id() || --depth_ > 0)
        return;
    owner_ = {};
    ++servedTicket_;
    changed_.notify_all();
}

void UpdateLoop::add(const boost::shared_ptr<ISceneController>& controller,
                     const boost::shared_ptr<SceneManager>& scene) {
    const Turn turn(*this);
    {
        const std::lock_guard lock(mutex_);
        if (find(controller.get()) == controllers_.end())
            controllers_.push_back(controller);
    }
    try {
        if (const Call call(*this, controller.get()); call.controller())
            controller->attach(scene);
    } catch (...) {
        remove(controller);
        throw;
    }
    start();
}

// This does not take the scene's lock: a controller leaves one scene while it attaches to the next,
// under that one's lock, and two that swapped scenes would wait for each other.
bool UpdateLoop::remove(const boost::shared_ptr<ISceneController>& controller) {
    std::unique_lock lock(mutex_);
    const auto entry = find(controller.get());
    const bool listed = entry != controllers_.end();
    if (listed)
        controllers_.erase(entry);
    if (controller && owner_ != std::this_thread::get_id())
        changed_.wait(lock, [&] { return !isBeingCalled(controller.get()); });
    return listed;
}

bool UpdateLoop::update(boost::posix_time::time_duration elapsed) {
    const Turn turn(*this);
    bool changed = false;
    for (const ISceneController* controller : controllersToUpdate())
        changed |= updateController(controller, elapsed);
    return outbox_->sync(changed);
}

void UpdateLoop::run() {
    using namespace std::chrono;
    auto last = steady_clock::now();
    while (pause()) {
        const Turn turn(*this);
        const auto elapsed = duration_cast<microseconds>(steady_clock::now() - last);
        last += elapsed;
        update(boost::posix_time::microseconds(elapsed.count()));
    }
}

bool UpdateLoop::pause() {
    std::unique_lock lock(mutex_);
    return !stopping_.wait_for(lock, pauseBetweenUpdates, [this] { return stopped_; });
}

UpdateLoop::Controllers::iterator UpdateLoop::find(const ISceneController* controller) {
    return std::find_if(controllers_.begin(), controllers_.end(),
                        [&](const auto& listed) { return listed.get() == controller; });
}

bool UpdateLoop::isBeingCalled(const ISceneController* controller) const {
    return std::find(beingCalled_.begin(), beingCalled_.end(), controller) != beingCalled_.end();
}

std::vector<const ISceneController*> UpdateLoop::controllersToUpdate() {
    const std::lock_guard lock(mutex_);
    std::vector<const ISceneController*> idle;
    for (const auto& controller : controllers_)
        if (!isBeingCalled(controller.get()))
            idle.push_back(controller.get());
    return idle;
}

bool UpdateLoop::updateController(const ISceneController* controller,
                                  boost::posix_time::time_duration elapsed) {
    try {
        const Call call(*this, controller);
        return call.controller() && call.controller()->update(elapsed);
    } catch (const std::exception& error) {
        reportFailure(error.what());
    } catch (...) {
        reportFailure("unknown exception");
    }
    return false;
}

} // namespace kestrane::scene::detail
