#pragma once

#include <kestrane/cg/language/detail/Effect.h>

#include <GL/glew.h>

#include <limits>

namespace kestrane::cg::runtime {

/// The components of a state's value, as many as a 4 by 4 matrix has. Doubles hold GL's
/// enumerants and masks exactly.
using Values = std::array<double, 16>;

/// Stands for a component that is to stay as it is.
inline constexpr double keep = std::numeric_limits<double>::quiet_NaN();

/// The words that a component may be written as. Without any, it takes every number.
using Enumerants = std::vector<std::pair<std::string_view, GLenum>>;

/// What an effect may assign to a state.
struct StateSyntax {
    std::vector<std::string_view> names; ///< The usual spelling first.
    std::vector<Enumerants> components;
    int indexCount = 1;  ///< Above 1 for a state such as Texture2DEnable[3].
    bool spreads = true; ///< Whether a single number stands for all components.
    Enumerants words{};  ///< Further words for numbers, which leave the components open.

    bool isNamed(std::string_view name) const;
    std::optional<int> enumerant(std::string_view word) const;

    /// Nothing if the numbers do not suit the state. A single number stands for all components,
    /// unless it is an enumerant or the state does not spread one: then the others are kept.
    std::optional<Values> valuesOf(const std::vector<double>& numbers) const;
};

/// Why an assignment cannot be applied, as a line for the listing; empty if it can.
/// `syntax` is null for a state that is not known.
std::string findFault(const language::StateAssignment& assignment, const StateSyntax* syntax);

/// The entry of a table whose `syntax` has that name, or null.
template <typename State>
const State* findState(const std::vector<State>& table, std::string_view name) {
    for (const State& state : table)
        if (state.syntax.isNamed(name))
            return &state;
    return nullptr;
}

const Enumerants& comparisons();

} // namespace kestrane::cg::runtime
