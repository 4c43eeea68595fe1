#pragma once

#include <kestrane/collada/Forward.h>
#include <kestrane/collada/io/detail/Document.h>
#include <kestrane/core/logger/Logger.h>
#include <kestrane/scene/Scene.h>

#include <Eigen/Geometry>
#include <boost/make_shared.hpp>

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

// How the reader takes values from elements, any of which may be absent or too short.

namespace kestrane::collada {

using io::firstOf;

/// The model gives a null pointer for an attribute that is absent.
inline std::string textOf(const char* attribute) {
    return attribute ? attribute : "";
}

/// What follows the "#"; empty when there is none.
inline std::string fragmentOf(const std::string& uri) {
    const std::size_t mark = uri.find('#');
    return mark == uri.npos ? "" : uri.substr(mark + 1);
}

/// The id that a URI attribute names.
inline std::string referenceOf(daeElement& element, const char* attribute) {
    return fragmentOf(io::attributeOf(element, attribute));
}

/// The same for the attributes that stored documents give without the "#" as well.
inline std::string looseReferenceOf(daeElement& element, const char* attribute) {
    const std::string uri = io::attributeOf(element, attribute);
    return uri.find('#') == uri.npos ? uri : fragmentOf(uri);
}

/// The geometry of the scene that a URI attribute names, if any.
inline Shared<scene::IGeometry> geometryOf(daeElement& element, const char* attribute,
                                           const scene::SceneManager& manager) {
    return manager.getGeometryManager()->getGeometry(referenceOf(element, attribute));
}

/// The content of an element that holds one number or truth value.
template <typename T, typename Element>
T valueOr(const daeSmartRef<Element>& element, T fallback) {
    return element ? static_cast<T>(element->getValue()) : fallback;
}

/// Keeps the sid of each of `values` that has one, by which an animation may target the value.
template <typename... Elements>
void keepValueSids(scene::ValueSids& record, const daeSmartRef<Elements>&... values) {
    const auto keep = [&record](daeElement* value) {
        if (value)
            record.setValueSid(io::nameOf(*value), io::attributeOf(*value, "sid"));
    };
    (keep(values.cast()), ...);
}

/// The first `N` numbers of an element, with zeros for those that it lacks.
template <int N, typename Element>
Eigen::Matrix<float, N, 1> vectorOf(const daeSmartRef<Element>& element) {
    Eigen::Matrix<float, N, 1> vector = Eigen::Matrix<float, N, 1>::Zero();
    for (std::size_t i = 0; element && i < std::min<std::size_t>(N, element->getValue().getCount());
         ++i)
        vector[static_cast<Eigen::Index>(i)] = static_cast<float>(element->getValue()[i]);
    return vector;
}

/// At most `limit` values of an element, narrowed.
template <typename T, typename Element>
std::vector<T> listOf(const daeSmartRef<Element>& element, std::size_t limit = SIZE_MAX) {
    if (!element)
        return {};
    const auto* first = begin(element->getValue());
    return std::vector<T>(first, first + std::min(limit, element->getValue().getCount()));
}

/// The first of `techniques` that has this profile, if any.
inline domTechnique* techniqueOf(const domTechnique_Array& techniques, std::string_view profile) {
    for (domTechnique* technique : techniques)
        if (textOf(technique->getProfile()) == profile)
            return technique;
    return nullptr;
}

/// An attribute of the first child of `technique` that has this name. Empty when there is none.
inline std::string extraAttributeOf(domTechnique& technique, std::string_view child,
                                    const char* attribute) {
    for (daeElement* element : technique.getContents())
        if (io::nameOf(*element) == child)
            return io::attributeOf(*element, attribute);
    return {};
}

/// What `read` makes of each of `elements`, without the empty pointers.
template <typename Element, typename Read>
auto readEach(const ElementList<Element>& elements, Read read) {
    std::vector<std::invoke_result_t<Read, Element*>> results;
    for (Element* element : elements)
        if (auto result = read(element))
            results.push_back(std::move(result));
    return results;
}

/// The elements that `elementsOf` gives of `first` and of each library of its kind that follows it
/// in the document, in document order. None for a null `first`.
template <typename Library, typename Element>
ElementList<Element> elementsFrom(Library* first, ElementList<Element>& (Library::*elementsOf)()) {
    ElementList<Element> elements;
    if (!first)
        return elements;
    bool isReached = false;
    for (daeElement* sibling : static_cast<domCOLLADA*>(first->getParentElement())->getContents())
        if ((isReached = isReached || sibling == first) && sibling->typeID() == Library::ID())
            for (Element* element : (static_cast<Library&>(*sibling).*elementsOf)())
                elements.append(element);
    return elements;
}

/// Leaves out the later of records that share an id: they are found by their ids.
template <typename Record>
SharedList<Record> withoutDuplicates(SharedList<Record> records, core::logger::Logger& logger,
                                     const std::string& kind) {
    std::unordered_set<std::string> ids;
    const auto isDuplicate = [&](const Shared<Record>& record) {
        if (record->getID().empty() || ids.insert(record->getID()).second)
            return false;
        logger.log("[WARN] invalid " + kind + " ID (non-unique). Unable to load " + kind + ": ");
        logger.log(record->getID());
        return true;
    };
    records.erase(std::remove_if(records.begin(), records.end(), isDuplicate), records.end());
    return records;
}

} // namespace kestrane::collada
