#pragma once

#include <kestrane/cg/runtime/detail/Basics.h>
#include <kestrane/cg/runtime/detail/PassStates.h>

#include <utility>

namespace kestrane::cg::runtime {

/// The pieces that the tables of pass states are made of.
namespace translations {

using Table = std::vector<PassState>;
using Names = std::vector<std::string_view>;

inline const Enumerants number;

inline Enumerants faces() {
    return {{"Front", GL_FRONT}, {"Back", GL_BACK}, {"FrontAndBack", GL_FRONT_AND_BACK}};
}

/// `count` components that take any number.
inline std::vector<Enumerants> numbers(int count) {
    return std::vector<Enumerants>(count, number);
}

/// For each component of a piece of GL's state, the component of the effect's value that it takes.
using Sources = std::array<int, 4>;
inline constexpr int none = -1;
inline constexpr Sources inOrder{0, 1, 2, 3};

constexpr Sources only(int component) {
    Sources sources{none, none, none, none};
    sources[component] = 0;
    return sources;
}

inline Values pick(const Values& values, const Sources& sources) {
    Values picked;
    picked.fill(keep);
    for (std::size_t i = 0; i < sources.size(); ++i)
        if (sources[i] != none)
            picked[i] = values[sources[i]];
    return picked;
}

inline PassState::Translation sets(GLState state, Sources sources = inOrder) {
    return [=](const Values& values, int, Settings& settings) {
        settings.add(state, pick(values, sources));
    };
}

/// Sets the state of the index that the effect names, out of a table with one for each.
template <std::size_t count>
PassState::Translation setsIndexed(std::array<GLState, count> states, Sources sources = inOrder) {
    return [=](const Values& values, int index, Settings& settings) {
        settings.add(states[index], pick(values, sources));
    };
}

/// The state of a GL function whose arguments are enumerants or integers.
template <auto& function, std::size_t... i>
GLState integers(std::array<GLenum, 4> queries, std::index_sequence<i...>) {
    return {queries, [](const Values& values) { function(toInt(values[i])...); }};
}

template <auto& function, typename... Queries>
GLState integers(Queries... queries) {
    return integers<function>({GLenum(queries)...}, std::index_sequence_for<Queries...>());
}

inline std::array<GLfloat, 4> reals(const Values& values, std::size_t first = 0) {
    return {GLfloat(values[first]), GLfloat(values[first + 1]), GLfloat(values[first + 2]),
            GLfloat(values[first + 3])};
}

inline void copyReals(const GLfloat* from, Values& values, std::size_t first = 0) {
    for (std::size_t i = 0; i < 4; ++i)
        values[first + i] = from[i];
}

/// `Maker::at<i>()` for each index below `count`, so that each index has functions of its own.
template <typename Maker, std::size_t... i>
auto forEachIndex(std::index_sequence<i...>) {
    return std::array{Maker::template at<int(i)>()...};
}

template <typename Maker, std::size_t count>
auto forEachIndex() {
    return forEachIndex<Maker>(std::make_index_sequence<count>());
}

/// Runs `set` with the model-view matrix at identity, so that GL takes eye coordinates.
template <void (*set)(const Values&)>
void setInEyeSpace(const Values& values) {
    GLint mode = GL_MODELVIEW;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    set(values);
    glPopMatrix();
    glMatrixMode(mode);
}

inline PassState capability(Names names, GLenum first, int count = 1) {
    return {{std::move(names), {number}, count},
            [first](const Values& values, int index, Settings& settings) {
                settings.enable(first + index, values[0] != 0);
            }};
}

/// A capability that each texture unit of the fixed functions has.
inline PassState unitCapability(Names names, GLenum capability) {
    constexpr int fixedFunctionUnits = 8;
    return {{std::move(names), {number}, fixedFunctionUnits},
            [capability](const Values& values, int unit, Settings& settings) {
                settings.add({{capability}, nullptr, unit}, {double(values[0] != 0)});
            }};
}

/// Capabilities that not every GL has. Where it lacks them, they are left alone.
inline PassState optionalCapability(Names names, GLenum capability, bool (*supported)()) {
    return {{std::move(names), {number}},
            [capability, supported](const Values& values, int, Settings& settings) {
                if (supported())
                    settings.enable(capability, values[0] != 0);
            }};
}

Table fixedFunctionStates();
Table programParameterStates();
Table textureStates();

} // namespace translations

} // namespace kestrane::cg::runtime
