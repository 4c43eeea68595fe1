#pragma once

#include <kestrane/collada/Forward.h>
#include <kestrane/collada/io/detail/Document.h>
#include <kestrane/scene/Scene.h>

#include <Eigen/Geometry>

#include <string>
#include <vector>

// How the writer turns what the scene holds into the values of elements.

namespace kestrane::collada {

/// Empty for an empty pointer. Such a reference names nothing, and so reads back as empty.
template <typename Record>
std::string idOf(const Shared<Record>& record) {
    return record ? record->getID() : "";
}

inline std::string idOf(const Shared<scene::Stream>& stream) {
    return stream ? stream->id : "";
}

template <typename Record>
std::string urlOf(const Shared<Record>& record) {
    return '#' + idOf(record);
}

/// Row by row.
template <int Rows, int Columns>
std::vector<float> numbersOf(const Eigen::Matrix<float, Rows, Columns>& matrix) {
    const Eigen::Matrix<float, Columns, Rows> rows = matrix.transpose();
    return {rows.data(), rows.data() + rows.size()};
}

inline std::string truthOf(bool value) {
    return value ? "true" : "false";
}

/// Adds the element for a record, with the record's id and name.
inline daeElement* addNamed(io::Document& document, daeElement* parent, const char* element,
                            const scene::Named& record) {
    return document.add(parent, element, {{"id", record.getID()}, {"name", record.getName()}});
}

/// Adds an element that holds `value`, with the sid that the record keeps for it, unless leaving
/// it out means the same. One that has a sid is written all the same: an animation may target it.
inline void addUnlessDefault(io::Document& document, daeElement* parent, const char* element,
                             float value, float defaultValue, const scene::ValueSids& record) {
    std::string sid = record.getValueSid(element);
    if (value != defaultValue || !sid.empty())
        document.addNumbers(parent, element, {value}, {{"sid", std::move(sid)}});
}

/// Adds an element that holds `numbers`, with the sid that the record keeps for it.
inline daeElement* addValue(io::Document& document, daeElement* parent, const char* element,
                            const std::vector<float>& numbers, const scene::ValueSids& record) {
    return document.addNumbers(parent, element, numbers, {{"sid", record.getValueSid(element)}});
}

/// The same for one number in double precision, where a single one would not read back the same.
inline daeElement* addValue(io::Document& document, daeElement* parent, const char* element,
                            double number, const scene::ValueSids& record) {
    return document.addNumber(parent, element, number, {{"sid", record.getValueSid(element)}});
}

/// Adds an element of the type `Element`, which holds a list of integers.
template <typename Element, typename Iterator>
void addIntegers(io::Document& document, daeElement* parent, const char* element, Iterator first,
                 Iterator last) {
    io::assign(daeSafeCast<Element>(document.add(parent, element))->getValue(), first, last);
}

/// Tells a `<source>` how to read its array.
inline void addAccessor(io::Document& document, daeElement* source, const scene::Stream& stream,
                        const std::string& arrayID) {
    daeElement* accessor = document.add(document.add(source, "technique_common"), "accessor",
                                        {{"count", std::to_string(stream.count)},
                                         {"stride", std::to_string(stream.stride)},
                                         {"source", '#' + arrayID}});
    for (const auto& [name, type] : stream.params)
        document.add(accessor, "param", {{"name", name}, {"type", type}});
}

} // namespace kestrane::collada
