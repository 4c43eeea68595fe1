#pragma once

#include <boost/shared_ptr.hpp>

#include <algorithm>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kestrane::scene {

/// A list of objects with an index by id. It holds no empty pointers, and has no lock.
///
/// `IdOf` is the member of `T` that gives its id, which is read as an object is added. Of objects
/// with one id the first is found. An object without an id is listed but never found.
template <typename T, auto IdOf>
class Library {
public:
    using Item = boost::shared_ptr<T>;

    Library() = default;

    explicit Library(std::vector<Item> items) {
        for (Item& item : items)
            append(std::move(item));
    }

    /// Appends `item` unless it is empty or its id is empty or taken.
    bool add(Item item) {
        if (!item || idOf(*item).empty() || find(idOf(*item)))
            return false;
        append(std::move(item));
        return true;
    }

    /// Removes `item`, in time linear in the size of the library. False if it was not there.
    bool remove(const Item& item) {
        const auto position = std::find(items_.begin(), items_.end(), item);
        if (position == items_.end())
            return false;
        items_.erase(position);
        *this = Library(std::move(items_));
        return true;
    }

    /// Appends `item` whatever its id. An empty pointer is left out.
    void append(Item item) {
        if (!item)
            return;
        if (std::string id = idOf(*item); !id.empty())
            positions_.emplace(std::move(id), items_.size());
        items_.push_back(std::move(item));
    }

    Item find(const std::string& id) const {
        const auto entry = positions_.find(id);
        return entry == positions_.end() ? Item() : items_[entry->second];
    }

    Item at(unsigned index) const { return index < items_.size() ? items_[index] : Item(); }
    unsigned size() const { return static_cast<unsigned>(items_.size()); }
    const std::vector<Item>& items() const { return items_; }

private:
    static std::string idOf(const T& item) { return std::invoke(IdOf, item); }

    std::vector<Item> items_;
    std::unordered_map<std::string, std::size_t> positions_;
};

} // namespace kestrane::scene
