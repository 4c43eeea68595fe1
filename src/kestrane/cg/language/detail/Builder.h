#pragma once

#include <kestrane/cg/language/detail/Tree.h>

namespace kestrane::cg::language {

/// Makes checked expressions: it knows the rules of conversion and arithmetic, and nothing of
/// names.
///
/// What must be worked out once but used often goes into a temporary. The functions that may need
/// one append its assignment to `steps`, which the caller puts in front with sequence().
/// All throw CompileError.
class Builder {
public:
    explicit Builder(Module& module) : module_(module) {}

    Location where;           ///< Of the code being built, for errors.
    Function* into = nullptr; ///< Receives the locals and the usage of that code.
    int openLoops = 0;        ///< Around that code, in its function.

    [[noreturn]] void fail(const std::string& what) const { throw CompileError(where, what); }

    /// Notes loops nested `inner` deep inside the open ones, as a call of a function with loops.
    void nestLoops(int inner);

    /// Counts towards the limit on the memory and time that an effect may take.
    void charge(long amount);

    /// The components of an expression, as evaluate() gives them. Throws NoValue.
    std::vector<double> valueOf(Expr expression, const ParameterReader& read = {});

    /// The expression as a constant if it is one, and otherwise as it is.
    Expr folded(Expr expression);

    Variable* declare(std::string name, TypePtr type, Storage storage);

    // Builder.cpp: values and their parts.

    Expr add(Expression expression);
    Expr add(Operation operation, TypePtr type, Exprs operands, std::string text = {});
    Expr constant(TypePtr type, std::vector<double> numbers);
    Expr number(ScalarKind scalar, double value);
    Expr zero(const TypePtr& type);
    Expr variable(Variable* variable);

    /// A field, element, row or component.
    Expr member(Expr whole, int member);
    Expr index(Expr whole, Expr index);

    /// Components are numbered row by row.
    Expr swizzle(Expr whole, std::vector<int> components);

    /// `count` components of a vector, from `first` on.
    Expr slice(Expr vector, int first, int count);

    Expr sequence(Exprs steps, Expr result);

    /// The same value, in a form that is cheap and safe to use more than once.
    Expr hold(Expr value, Exprs& steps);
    Expr copy(Expr value, Exprs& steps);

    /// The same place, in a form that is cheap and safe to use more than once.
    Expr pin(Expr place, Exprs& steps);

    Expr assign(Expr target, Expr value);

    /// `target operation= value`
    Expr update(const std::string& operation, Expr target, Expr value, bool givesOldValue = false);

    /// Converts the arguments on their way in and out.
    Expr call(const Function& function, Exprs arguments);

    // Conversions.cpp

    /// How far an implicit conversion strays; 0 for none at all, and nothing if it is not allowed.
    static std::optional<int> conversionCost(const Type& from, const Type& to);
    static constexpr int reshapingCost = 256;

    /// The shape that two numeric operands are smeared or truncated to; null if there is none.
    static TypePtr commonShape(const TypePtr& a, const TypePtr& b);

    Expr convert(Expr value, const TypePtr& type);
    Expr convert(Expr value, ScalarKind scalar);
    Expr cast(Expr value, const TypePtr& type);

    /// How many scalars, strings, textures and samplers it takes to fill a value.
    static int slotCount(const Type& type);

    /// Fills a value from the scalars of `items`, in order. An unsized array takes them all.
    Expr assemble(TypePtr type, const Exprs& items);

    // Arithmetic.cpp

    Expr unary(const std::string& operation, Expr operand);
    Expr binary(const std::string& operation, Expr left, Expr right);
    Expr select(Expr condition, Expr whenTrue, Expr whenFalse);
    Expr product(Expr left, Expr right);
    Expr transpose(Expr matrix);

    /// Builds `result` member by member, each by `part` from that member of all the operands.
    Expr memberwise(const TypePtr& result, Exprs operands,
                    const std::function<Expr(const Exprs&)>& part);

private:
    Expr store(Expr target, Expr value);
    void markWritten(Expr target);
    void use(const Usage& usage);
    Expr convertNumeric(Expr value, const TypePtr& type);
    Expr take(const TypePtr& type, std::deque<Expr>& items, Exprs& steps);
    void split(std::deque<Expr>& items, Exprs& steps);
    void requireNumeric(const std::string& operation, Expr operand) const;
    TypePtr commonType(const std::string& operation, Expr left, Expr right) const;
    Expr remainder(Expr dividend, Expr divisor);
    Expr column(Expr matrix, int column);
    Expr productOfSums(const TypePtr& result, Expr left, Expr right);

    Module& module_;
    long charged_ = 0;
    long stepsTaken_ = 0;
};

} // namespace kestrane::cg::language
