#pragma once

// collada-dom's model of COLLADA 1.4.1, which every source of this library has precompiled.

#include <dae.h>

#include <dae/daeIOPluginCommon.h>
#include <dae/daeMetaElementAttribute.h>
#include <dom/domCOLLADA.h>

#include <algorithm>
#include <string_view>

/// Lets a range-based for loop walk the arrays of the model.
template <typename T>
const T* begin(const daeTArray<T>& array) {
    return reinterpret_cast<const T*>(array.getRawData());
}

template <typename T>
const T* end(const daeTArray<T>& array) {
    return begin(array) + array.getCount();
}

namespace kestrane::collada::io {

inline std::string_view nameOf(const daeElement& element) {
    return element.getElementName();
}

/// Null for an empty array.
template <typename T>
T* firstOf(const daeTArray<daeSmartRef<T>>& elements) {
    return elements.getCount() > 0 ? elements[0].cast() : nullptr;
}

template <typename T, typename Iterator>
void assign(daeTArray<T>& array, Iterator first, Iterator last) {
    array.setCount(static_cast<std::size_t>(last - first));
    std::copy(first, last, reinterpret_cast<T*>(array.getRawData()));
}

} // namespace kestrane::collada::io
