// Events through the event manager against strings through a bare queue.

#include "Harness.h"
#include "Settings.h"

#include <kestrane/core/event/EventBase.h>
#include <kestrane/core/event/EventManager.h>

#include <boost/make_shared.hpp>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace kestrane::benchmarks {

namespace {

constexpr int burst = 300'000;
constexpr int echoes = 2'000;
constexpr char eventType[] = "BenchmarkEvent";

/// Payloads that differ from one event to the next, since the manager drops an event that is the
/// twin of the one queued before it.
std::vector<std::string> payloads() {
    std::vector<std::string> all;
    for (int i = 0; i < burst; ++i)
        all.push_back("node" + std::to_string(i) + ",1,0,0.5 1.5 2.5");
    return all;
}

/// Counts what reaches it, and lets a thread wait for a count. Counting costs an atomic increment,
/// so that the handlers weigh little against what is measured.
class Tally {
public:
    void add() {
        if (count_.fetch_add(1) + 1 != awaited_.load())
            return;
        const std::lock_guard lock(mutex_);
        reached_.notify_all();
    }

    void awaitCount(unsigned count) {
        std::unique_lock lock(mutex_);
        awaited_ = count;
        reached_.wait(lock, [&] { return count_.load() >= count; });
    }

    unsigned count() const { return count_.load(); }

private:
    std::atomic<unsigned> count_{0};
    std::atomic<unsigned> awaited_{0};
    std::mutex mutex_;
    std::condition_variable reached_;
};

/// The baseline: a thread that takes strings from a queue guarded by a mutex and a condition.
class BareQueue {
public:
    explicit BareQueue(Tally& tally) : tally_(tally), thread_([this] { run(); }) {}

    ~BareQueue() {
        push({});
        thread_.join();
    }

    void push(std::string text) {
        {
            const std::lock_guard lock(mutex_);
            queue_.push_back(std::move(text));
        }
        waiting_.notify_one();
    }

private:
    void run() {
        for (;;) {
            std::unique_lock lock(mutex_);
            waiting_.wait(lock, [&] { return !queue_.empty(); });
            const std::string text = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            if (text.empty())
                return;
            tally_.add();
        }
    }

    Tally& tally_;
    std::mutex mutex_;
    std::condition_variable waiting_;
    std::deque<std::string> queue_;
    std::thread thread_;
};

class Listener : public core::event::EventBase {
public:
    Listener(boost::shared_ptr<core::event::EventManager> events, Tally& tally)
        : EventBase(std::move(events)) {
        registerHandler(eventType, [&tally](core::event::Event) { tally.add(); });
    }
    ~Listener() override { setEventManager({}); }
};

/// Events per second, from the first raised to the last handled.
template <typename Raise>
double rateOf(Tally& tally, Raise raise) {
    const unsigned start = tally.count();
    const double seconds = timeOf([&] {
        for (std::size_t i = 0; i < burst; ++i)
            raise(i);
        tally.awaitCount(start + burst);
    });
    return burst / seconds;
}

/// The mean time from raising one event to its handler, with nothing else under way.
template <typename Raise>
double delayOf(Tally& tally, Raise raise) {
    const unsigned start = tally.count();
    return timeOf([&] {
               for (unsigned i = 1; i <= echoes; ++i) {
                   raise(i);
                   tally.awaitCount(start + i);
               }
           }) /
           echoes;
}

} // namespace

void benchmarkEvents(const Settings& settings) {
    constexpr bool networked = false;
    const auto events = boost::make_shared<core::event::EventManager>(networked);
    Tally ours;
    const Listener listener(events, ours);
    Tally theirs;
    BareQueue queue(theirs);

    const std::vector<std::string> texts = payloads();
    const auto raiseEvent = [&](std::size_t i) { events->triggerEvent(eventType, texts[i]); };
    const auto pushString = [&](std::size_t i) { queue.push(texts[i]); };
    report("events delivered per second", Unit::perSecond,
           compare(
               settings.rounds, [&] { return rateOf(ours, raiseEvent); },
               [&] { return rateOf(theirs, pushString); }),
           {1.0 / 3, 0.5, true});
    report("time from raising an event to its handler", Unit::seconds,
           compare(
               settings.rounds, [&] { return delayOf(ours, raiseEvent); },
               [&] { return delayOf(theirs, pushString); }),
           {3, 1.5});
}

} // namespace kestrane::benchmarks
