#pragma once

#include <boost/shared_ptr.hpp>

#include <algorithm>
#include <iterator>
#include <vector>

namespace kestrane::scene::detail {

/// Empty for an index out of range.
template <typename T>
boost::shared_ptr<T> itemAt(const std::vector<boost::shared_ptr<T>>& items, std::size_t index) {
    return index < items.size() ? items[index] : boost::shared_ptr<T>();
}

template <typename T>
unsigned countOf(const std::vector<T>& items) {
    return static_cast<unsigned>(items.size());
}

/// Refuses an empty pointer.
template <typename T>
bool appendItem(std::vector<boost::shared_ptr<T>>& items, boost::shared_ptr<T> item) {
    if (!item)
        return false;
    items.push_back(std::move(item));
    return true;
}

template <typename T>
std::vector<boost::shared_ptr<T>> withoutEmpty(std::vector<boost::shared_ptr<T>> items) {
    items.erase(std::remove(items.begin(), items.end(), nullptr), items.end());
    return items;
}

/// Releases the children of a dying object without recursion, however deep their tree is.
///
/// Destructors that this sets off call it in turn, and leave their children to the outermost call.
template <typename T>
void releaseChildren(std::vector<boost::shared_ptr<T>> children) {
    static thread_local std::vector<boost::shared_ptr<T>>* waiting = nullptr;
    if (waiting) {
        std::move(children.begin(), children.end(), std::back_inserter(*waiting));
        return;
    }
    waiting = &children;
    while (!children.empty()) {
        const boost::shared_ptr<T> child = std::move(children.back());
        children.pop_back();
    }
    waiting = nullptr;
}

} // namespace kestrane::scene::detail
