#include <kestrane/cg/runtime/detail/StateSyntax.h>

#include <kestrane/cg/runtime/detail/Basics.h>

namespace kestrane::cg::runtime {

namespace {

bool allows(const Enumerants& enumerants, double number) {
    return enumerants.empty() ||
           std::any_of(enumerants.begin(), enumerants.end(),
                       [&](const auto& enumerant) { return enumerant.second == number; });
}

} // namespace

bool StateSyntax::isNamed(std::string_view name) const {
    return std::any_of(names.begin(), names.end(),
                       [&](std::string_view own) { return equalInAnyCase(own, name); });
}

std::optional<int> StateSyntax::enumerant(std::string_view word) const {
    for (const Enumerants& component : components)
        for (const auto& [spelling, value] : component)
            if (equalInAnyCase(spelling, word))
                return value;
    for (const auto& [spelling, value] : words)
        if (equalInAnyCase(spelling, word))
            return value;
    return std::nullopt;
}

std::optional<Values> StateSyntax::valuesOf(const std::vector<double>& numbers) const {
    if (numbers.size() != components.size() && numbers.size() != 1)
        return std::nullopt;
    Values values{keep, keep, keep, keep};
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (i >= numbers.size() && components[i].empty() && (!components[0].empty() || !spreads))
            continue;
        values[i] = numbers[std::min(i, numbers.size() - 1)];
        if (!allows(components[i], values[i]))
            return std::nullopt;
    }
    return values;
}

std::string findFault(const language::StateAssignment& assignment, const StateSyntax* syntax) {
    const auto fault = [&](const char* what) {
        return assignment.place + " : error: the state \"" + assignment.name + "\" " + what + '\n';
    };
    if (!syntax)
        return fault("is not supported");
    if (!assignment.error.empty())
        return assignment.error;
    const int index = assignment.index.value_or(0);
    if (index < 0 || index >= syntax->indexCount)
        return fault("has no such index");

    // A value that comes from parameters need not be a suitable one yet.
    const std::vector<double>& numbers = assignment.value.numbers;
    const bool fits = assignment.dependencies.empty()
                          ? syntax->valuesOf(numbers).has_value()
                          : numbers.size() == 1 || numbers.size() == syntax->components.size();
    return fits ? "" : fault("cannot take that value");
}

const Enumerants& comparisons() {
    static const Enumerants words{{"Never", GL_NEVER},       {"Less", GL_LESS},
                                  {"Equal", GL_EQUAL},       {"LEqual", GL_LEQUAL},
                                  {"LessEqual", GL_LEQUAL},  {"Greater", GL_GREATER},
                                  {"GEqual", GL_GEQUAL},     {"GreaterEqual", GL_GEQUAL},
                                  {"NotEqual", GL_NOTEQUAL}, {"Always", GL_ALWAYS}};
    return words;
}

} // namespace kestrane::cg::runtime
