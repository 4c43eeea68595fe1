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
    // usual state, that names one parameter, is read without the evaluator, which allocates; what
    // an expression comes to is remembered for the few sets of values that materials switch among,
    // and the evaluator reuses its memory for the others.
    numbers_.clear();
    if (assignment.parameter >= 0) {
        parameter(assignment.parameter).appendComponents(numbers_);
        return syntax.valuesOf(numbers_);
    }
    for (const int index : assignment.dependencies)
        parameter(index).appendComponents(numbers_);
    Remembered& remembered = remembered_[&assignment];
    for (const Remembered::Entry& entry : remembered.entries)
        if (entry.parameters == numbers_ && !numbers_.empty())
            return entry.values;

    Remembered::Entry& entry = remembered.entries[remembered.next++ % remembered.entries.size()];
    const bool evaluated = evaluate(
        assignment,
        [this](int index, std::vector<double>& components) {
            parameter(index).appendComponents(components);
        },
        evaluated_);
    entry.values = evaluated ? syntax.valuesOf(evaluated_) : std::nullopt;
    entry.parameters = numbers_;
    return entry.values;
}

} // namespace kestrane::cg::runtime
