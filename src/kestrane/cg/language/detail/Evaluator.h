#pragma once

#include <kestrane/cg/language/detail/Tree.h>

namespace kestrane::cg::language {

/// Why an expression has no value outside a running program.
class NoValue : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The steps that one evaluation may take.
inline constexpr long evaluationSteps = 2'000'000;

/// Works out the components of an expression, running the functions that it calls.
///
/// Without `read`, it may depend on constants only; with it, on parameters and on the initial
/// values of statics too. Takes what it uses from `steps`. Throws NoValue.
std::vector<double> evaluate(Expr expression, const ParameterReader& read, long& steps);

/// What becomes of a number when it is converted to `scalar`.
double convertNumber(double value, ScalarKind scalar);

} // namespace kestrane::cg::language
