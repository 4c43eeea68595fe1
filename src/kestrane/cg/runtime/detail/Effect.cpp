#include <kestrane/cg/runtime/detail/Effect.h>

namespace kestrane::cg::runtime {

Effect::Effect(Context& context, std::unique_ptr<const language::Effect> compiled)
    : compiled_(std::move(compiled)), context(context) {
    for (const language::Parameter& parameter : compiled_->parameters)
        parametersByIndex_.push_back(&append(parameters, context, this, parameter));
    for (const language::Technique& technique : compiled_->techniques)
        append(techniques, *this, technique);
}

std::optional<Values> Effect::valuesOf(const language::StateAssignment& assignment,
                                       const StateSyntax& syntax) const {
    if (!assignment.error.empty())
        return std::nullopt;
    if (assignment.dependencies.empty())
        return syntax.valuesOf(assignment.value.numbers);

    // Materials that share an effect may set a parameter that a state follows for every draw. The
    // usual state, that names one parameter, is read without the evaluator, which allocates.
    if (assignment.parameter >= 0) {
        parameter(assignment.parameter).readComponents(numbers_);
        return syntax.valuesOf(numbers_);
    }
    const auto numbers =
        evaluate(assignment, [this](int index) { return parameter(index).components(); });
    return numbers ? syntax.valuesOf(*numbers) : std::nullopt;
}

} // namespace kestrane::cg::runtime
