#include <kestrane/cg/language/detail/Builder.h>

#include <kestrane/cg/language/detail/Words.h>

namespace kestrane::cg::language {

namespace {

bool isComparison(const std::string& operation) {
    return isOneOf(operation, {"<", ">", "<=", ">=", "==", "!="});
}

bool isBitwise(const std::string& operation) {
    return isOneOf(operation, {"&", "|", "^", "<<", ">>", "~"});
}

/// A literal does not widen a half or a fixed.
ScalarKind promoted(Expr a, Expr b) {
    const ScalarKind first = a->type->scalar;
    const ScalarKind second = b->type->scalar;
    if (isFloating(first) && isFloating(second) && a->isConstant() != b->isConstant())
        return a->isConstant() ? second : first;
    return std::max(first, second);
}

bool isFullMatrix(const Type& type) {
    return type.rows > 1 && type.columns > 1;
}

} // namespace

void Builder::requireNumeric(const std::string& operation, Expr operand) const {
    if (!operand->type->isNumeric())
        fail(operation + " cannot take a value of the type " + operand->type->name);
}

TypePtr Builder::commonType(const std::string& operation, Expr left, Expr right) const {
    requireNumeric(inQuotes(operation), left);
    requireNumeric(inQuotes(operation), right);
    const TypePtr shape = commonShape(left->type, right->type);
    if (!shape)
        fail(inQuotes(operation) + " cannot combine a " + left->type->name + " with a " +
             right->type->name);
    return withScalar(*shape, promoted(left, right));
}

Expr Builder::memberwise(const TypePtr& result, Exprs operands,
                         const std::function<Expr(const Exprs&)>& part) {
    Exprs steps;
    for (Expr& operand : operands)
        operand = hold(operand, steps);
    Exprs parts;
    for (int i = 0; i < memberCount(*result); ++i) {
        Exprs members;
        for (Expr operand : operands)
            members.push_back(member(operand, i));
        parts.push_back(part(members));
    }
    return sequence(steps, add(Operation::Construct, result, std::move(parts)));
}

Expr Builder::unary(const std::string& operation, Expr operand) {
    requireNumeric(inQuotes(operation), operand);
    const ScalarKind scalar = operand->type->scalar;
    if (isBitwise(operation) && isFloating(scalar))
        fail(inQuotes(operation) + " takes integers only");
    operand =
        convert(operand, operation == "!" ? ScalarKind::Bool : std::max(scalar, ScalarKind::Int));
    if (operation == "+")
        return operand;
    if (operand->type->kind == TypeKind::Matrix)
        return memberwise(operand->type, {operand},
                          [&](const Exprs& row) { return unary(operation, row[0]); });
    return add(Operation::Unary, operand->type, {operand}, operation);
}

Expr Builder::binary(const std::string& operation, Expr left, Expr right) {
    const bool isLogical = operation == "&&" || operation == "||";
    TypePtr type = commonType(operation, left, right);
    if (isBitwise(operation) && isFloating(type->scalar))
        fail(inQuotes(operation) + " takes integers only");
    const ScalarKind scalar =
        operation == "<<" || operation == ">>" ? left->type->scalar : type->scalar;
    type = withScalar(*type, isLogical ? ScalarKind::Bool : std::max(scalar, ScalarKind::Int));
    left = convert(left, type);
    right = convert(right, type);

    const TypePtr result = isComparison(operation) ? withScalar(*type, ScalarKind::Bool) : type;
    if (type->kind == TypeKind::Matrix || (isLogical && !isSingle(*type)))
        return memberwise(result, {left, right},
                          [&](const Exprs& each) { return binary(operation, each[0], each[1]); });
    if (operation == "%")
        return remainder(left, right);

    // Unlike C, the language evaluates both sides of && and ||.
    Exprs steps;
    if (isLogical && right->hasEffects) {
        left = copy(left, steps);
        right = copy(right, steps);
    }
    return sequence(steps, add(Operation::Binary, result, {left, right}, operation));
}

// GLSL's own remainders are undefined, or take the divisor's sign, for negative operands.
Expr Builder::remainder(Expr dividend, Expr divisor) {
    Exprs steps;
    dividend = hold(dividend, steps);
    divisor = hold(divisor, steps);
    Expr quotient = binary("/", dividend, divisor);
    if (isFloating(quotient->type->scalar))
        quotient = convert(convert(quotient, ScalarKind::Int), quotient->type);
    return sequence(steps, binary("-", dividend, binary("*", divisor, quotient)));
}

Expr Builder::select(Expr condition, Expr whenTrue, Expr whenFalse) {
    condition = convert(condition, ScalarKind::Bool);
    TypePtr type = whenTrue->type;
    if (type->kind == TypeKind::Void)
        fail("\"?:\" cannot take a value of the type void");
    if (type->isNumeric() || !isSingle(*condition->type)) {
        type = commonType("?:", whenTrue, whenFalse);
        const TypePtr shape = commonShape(type, condition->type);
        if (!shape)
            fail("a " + condition->type->name + " cannot choose between two " + type->name);
        type = withScalar(*shape, type->scalar);
    }
    whenTrue = convert(whenTrue, type);
    whenFalse = convert(whenFalse, type);
    if (!isSingle(*condition->type))
        return memberwise(
            type, {convert(condition, withScalar(*type, ScalarKind::Bool)), whenTrue, whenFalse},
            [&](const Exprs& each) { return select(each[0], each[1], each[2]); });

    condition = convert(condition, scalarType(ScalarKind::Bool));

    // Unlike C, the language evaluates both choices.
    Exprs steps;
    if (whenTrue->hasEffects || whenFalse->hasEffects) {
        condition = copy(condition, steps);
        whenTrue = copy(whenTrue, steps);
        whenFalse = copy(whenFalse, steps);
    }
    if (condition->isConstant())
        return condition->numbers[0] ? whenTrue : whenFalse;
    return sequence(steps, add(Operation::Select, type, {condition, whenTrue, whenFalse}));
}

Expr Builder::column(Expr matrix, int column) {
    std::vector<int> components;
    for (int row = 0; row < matrix->type->rows; ++row)
        components.push_back(row * matrix->type->columns + column);
    return swizzle(matrix, components);
}

Expr Builder::transpose(Expr matrix) {
    const Type& type = *matrix->type;
    if (type.kind != TypeKind::Matrix)
        fail("\"transpose\" takes a matrix, not a " + type.name);
    Exprs steps;
    matrix = hold(matrix, steps);
    Exprs rows;
    for (int i = 0; i < type.columns; ++i)
        rows.push_back(column(matrix, i));
    return sequence(
        steps, add(Operation::Construct, matrixType(type.scalar, type.columns, type.rows), rows));
}

Expr Builder::product(Expr left, Expr right) {
    requireNumeric("\"mul\"", left);
    requireNumeric("\"mul\"", right);
    const Type& a = *left->type;
    const Type& b = *right->type;
    if (a.kind == TypeKind::Scalar || b.kind == TypeKind::Scalar)
        return binary("*", left, right);

    const bool leftMatrix = a.kind == TypeKind::Matrix;
    const bool rightMatrix = b.kind == TypeKind::Matrix;
    const ScalarKind scalar = std::max({a.scalar, b.scalar, ScalarKind::Int});
    const int inner = std::min(a.columns, rightMatrix ? b.rows : b.columns);
    left =
        convert(left, leftMatrix ? matrixType(scalar, a.rows, inner) : vectorType(scalar, inner));
    right = convert(right,
                    rightMatrix ? matrixType(scalar, inner, b.columns) : vectorType(scalar, inner));
    const TypePtr result = leftMatrix && rightMatrix
                               ? matrixType(scalar, a.rows, b.columns)
                               : vectorOrScalar(scalar, rightMatrix ? b.columns : a.rows);
    const bool isNative = isFloating(scalar) && (leftMatrix || rightMatrix) &&
                          leftMatrix == isFullMatrix(*left->type) &&
                          rightMatrix == isFullMatrix(*right->type);
    return isNative ? add(Operation::Product, result, {left, right})
                    : productOfSums(result, left, right);
}

Expr Builder::productOfSums(const TypePtr& result, Expr left, Expr right) {
    Exprs steps;
    left = hold(left, steps);
    right = hold(right, steps);
    const int inner = left->type->columns;
    const int columns = right->type->componentCount / inner;
    Exprs sums(result->componentCount);
    for (int i = 0; i < result->componentCount; ++i) {
        for (int k = 0; k < inner; ++k) {
            Expr term = binary("*", swizzle(left, {i / columns * inner + k}),
                               swizzle(right, {k * columns + i % columns}));
            sums[i] = k == 0 ? term : binary("+", sums[i], term);
        }
    }
    return sequence(steps, add(Operation::Construct, result, sums));
}

} // namespace kestrane::cg::language
