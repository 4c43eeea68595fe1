#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <list>
#include <string_view>

namespace kestrane::cg::runtime {

inline bool equalInAnyCase(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [&](char x, char y) { return lower(x) == lower(y); });
}

/// Truncates, and is defined for every number. Unsigned values keep their bits.
inline int toInt(double number) {
    if (std::isnan(number))
        return 0;
    return static_cast<int>(
        static_cast<std::int64_t>(std::clamp<double>(number, INT32_MIN, UINT32_MAX)));
}

/// Makes an object at the end of a list. Its predecessor's `next` lets callers walk on to it.
template <typename Object, typename... Arguments>
Object& append(std::list<Object>& objects, Arguments&&... arguments) {
    Object* previous = objects.empty() ? nullptr : &objects.back();
    Object& added = objects.emplace_back(std::forward<Arguments>(arguments)...);
    if (previous)
        previous->next = &added;
    return added;
}

template <typename Objects>
auto firstHandle(const Objects& objects) {
    return objects.empty() ? nullptr : objects.front().handle();
}

/// The handle of the first object that matches, or null.
template <typename Objects, typename Predicate>
auto findHandle(const Objects& objects, Predicate matches) {
    const auto found = std::find_if(objects.begin(), objects.end(), matches);
    return found == objects.end() ? nullptr : found->handle();
}

template <typename Objects>
auto namedHandle(const Objects& objects, const char* name) {
    return findHandle(objects, [name](const auto& object) { return name && object.name == name; });
}

} // namespace kestrane::cg::runtime
