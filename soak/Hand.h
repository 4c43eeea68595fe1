#pragma once

#include <Eigen/Core>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace kestrane::core::event {
class EventManager;
} // namespace kestrane::core::event

namespace kestrane::engine::logic {
class LogicManager;
} // namespace kestrane::engine::logic

namespace kestrane::soak {

/// A host's hand on keyboard and mouse, which tries anything at all: clicks, drags with any
/// button and modifier, the wheel, keys, undo and redo, and the events of a host's own controls.
///
/// Owned by the soak; step() belongs to the input thread.
class Hand {
public:
    /// What may be selected by name at the moment.
    using NodeIDs = std::function<std::vector<std::string>()>;

    Hand(boost::shared_ptr<engine::logic::LogicManager> logic,
         boost::shared_ptr<core::event::EventManager> events, Eigen::Vector2i windowSize,
         NodeIDs nodeIDs, std::uint32_t seed);

    /// One gesture.
    void step();

private:
    void drag(int modifiers);
    void pressKey(int modifiers);

    int between(int least, int most);

    template <typename T>
    T anyOf(const std::vector<T>& choices) {
        return choices[between(0, static_cast<int>(choices.size()) - 1)];
    }

    const boost::shared_ptr<engine::logic::LogicManager> logic_;
    const boost::shared_ptr<core::event::EventManager> events_;
    const Eigen::Vector2i size_;
    const NodeIDs nodeIDs_;
    std::mt19937 random_;
};

} // namespace kestrane::soak
