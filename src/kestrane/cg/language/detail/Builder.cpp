#include <kestrane/cg/language/detail/Builder.h>

#include <kestrane/cg/language/detail/Evaluator.h>
#include <kestrane/cg/language/detail/Words.h>

#include <numeric>
#include <utility>

namespace kestrane::cg::language {

namespace {

// Charges are in numbers stored, of which an expression is worth about this many.
constexpr long expressionCharge = 32;
constexpr long mostCharged = 20'000'000;
constexpr long mostSteps = 5 * evaluationSteps;
constexpr int deepestCode = 1000;

// Drivers take memory and time that grow exponentially with the nesting of loops.
constexpr int deepestLoops = 8;

// Drivers inline every call, so a short text can stand for more code than they will ever finish,
// and take memory that grows faster than the code: a vertex program of this size takes some
// hundreds of megabytes. Counted in operations, whatever the size of their constants.
constexpr long largestCode = 16'384;

// Code outside the programs, of initial values, annotations and states, never reaches a driver;
// this only keeps the walks over it short.
constexpr long largestOutsideCode = 400'000;

// Drivers take very long over larger arrays than this, unless they are uniforms.
constexpr int mostParts = 8192;

bool isCheap(Expr expression) {
    if (expression->isPart())
        return std::all_of(expression->operands.begin(), expression->operands.end(), isCheap) &&
               expression->size < expressionCharge;
    return expression->isConstant() || expression->operation == Operation::Variable ||
           expression->operation == Operation::BuiltIn;
}

bool isFoldable(const Expression& expression) {
    const auto operation = expression.operation;
    return (operation == Operation::Construct || operation == Operation::Unary ||
            operation == Operation::Binary || operation == Operation::Swizzle) &&
           expression.type->isNumeric() &&
           std::all_of(expression.operands.begin(), expression.operands.end(),
                       std::mem_fn(&Expression::isConstant));
}

bool isMatrixSwizzle(Expr expression) {
    return expression->operation == Operation::Swizzle &&
           expression->operands[0]->type->kind == TypeKind::Matrix;
}

/// Whether a place can be handed to a GLSL function as it is. All matrices hold floats there.
bool isPlainPlace(Expr place) {
    for (; place->isPart(); place = place->operands[0]) {
        const Type& whole = *place->operands[0]->type;
        if (isMatrixSwizzle(place) || (whole.kind == TypeKind::Matrix && !isFloating(whole.scalar)))
            return false;
    }
    return true;
}

Exprs stepsOf(Expr sequence) {
    return {sequence->operands.begin(), sequence->operands.end() - 1};
}

} // namespace

void Builder::charge(long amount) {
    charged_ += amount;
    if (charged_ > mostCharged)
        fail("the effect is too large");
}

std::vector<double> Builder::valueOf(Expr expression, const ParameterReader& read) {
    const long allowed = std::min(evaluationSteps, mostSteps - stepsTaken_);
    long left = allowed;
    try {
        std::vector<double> numbers = evaluate(expression, read, left);
        stepsTaken_ += allowed - left;
        return numbers;
    } catch (const NoValue&) {
        stepsTaken_ += allowed - left;
        throw;
    }
}

Expr Builder::folded(Expr expression) {
    if (expression->isConstant() || expression->type->holdsSamplers ||
        expression->type->componentCount == 0)
        return expression;
    try {
        return constant(expression->type, valueOf(expression));
    } catch (const NoValue&) {
        return expression;
    }
}

Variable* Builder::declare(std::string name, TypePtr type, Storage storage) {
    if (type->kind == TypeKind::Void)
        fail("a value cannot be of the type void");
    if (storage != Storage::Uniform && type->partCount > mostParts)
        fail("a " + type->name + " is too large for anything but a parameter");
    charge(expressionCharge + type->componentCount + type->partCount);
    Variable& variable = module_.variables.emplace_back();
    variable.id = int(module_.variables.size());
    variable.name = std::move(name);
    variable.type = std::move(type);
    variable.storage = storage;
    if (storage == Storage::Local)
        into->locals.push_back(&variable);
    return &variable;
}

Expr Builder::add(Expression expression) {
    charge(expressionCharge + expression.type->partCount +
           long(expression.numbers.size() + expression.operands.size()));
    for (Expr operand : expression.operands) {
        expression.hasEffects |= operand->hasEffects;
        expression.depth = std::max(expression.depth, operand->depth + 1);
        expression.size += operand->size;
    }
    into->usage.depth = std::max(into->usage.depth, expression.depth);
    into->usage.size += 1;
    if (expression.depth > deepestCode)
        fail("the code is nested too deeply");
    if (std::max(expression.size, into->usage.size) >
        (into->isOutside ? largestOutsideCode : largestCode))
        fail(into->isOutside ? "the code is too large" : "the program is too large");
    Expr added = &module_.expressions.emplace_back(std::move(expression));
    return isFoldable(*added) ? folded(added) : added;
}

Expr Builder::add(Operation operation, TypePtr type, Exprs operands, std::string text) {
    Expression expression;
    expression.operation = operation;
    expression.type = std::move(type);
    expression.operands = std::move(operands);
    expression.text = std::move(text);
    expression.hasEffects = operation == Operation::Assign &&
                            !(expression.operands[0]->variable &&
                              expression.operands[0]->variable->storage == Storage::Temporary);
    return add(std::move(expression));
}

Expr Builder::constant(TypePtr type, std::vector<double> numbers) {
    Expression expression;
    expression.type = std::move(type);
    expression.numbers = std::move(numbers);
    return add(std::move(expression));
}

Expr Builder::number(ScalarKind scalar, double value) {
    return constant(scalarType(scalar), {convertNumber(value, scalar)});
}

Expr Builder::zero(const TypePtr& type) {
    return constant(type, std::vector<double>(type->componentCount));
}

void Builder::nestLoops(int inner) {
    into->usage.loops = std::max(into->usage.loops, openLoops + inner);
    if (into->usage.loops > deepestLoops)
        fail("loops are nested more than " + std::to_string(deepestLoops) + " deep");
}

void Builder::use(const Usage& usage) {
    charge(long(usage.globals.size()));
    into->usage.globals.insert(usage.globals.begin(), usage.globals.end());
    into->usage.hasEffects |= usage.hasEffects;
    if (!into->usage.needsFragment)
        into->usage.needsFragment = usage.needsFragment;
    if (!into->usage.needsGeometry)
        into->usage.needsGeometry = usage.needsGeometry;
    into->usage.warnings.insert(usage.warnings.begin(), usage.warnings.end());
}

Expr Builder::variable(Variable* variable) {
    const Expr initialiser = variable->initialiser;
    if (variable->isConst && initialiser && initialiser->isConstant() && isSingle(*variable->type))
        return initialiser;
    variable->isRead = true;
    if (variable->isGlobal() && into->usage.globals.insert(variable).second) {
        use(variable->usage);
        into->usage.size += variable->usage.size;
    }
    Expression expression;
    expression.operation = Operation::Variable;
    expression.type = variable->type;
    expression.variable = variable;
    expression.depth = 1 + (initialiser ? initialiser->depth : 0);
    return add(std::move(expression));
}

Expr Builder::member(Expr whole, int member) {
    if (whole->type->kind != TypeKind::Struct)
        return index(whole, number(ScalarKind::Int, member));
    if (whole->operation == Operation::Sequence)
        return sequence(stepsOf(whole), this->member(whole->operands.back(), member));
    Expression expression;
    expression.operation = Operation::Field;
    expression.type = memberType(*whole->type, member);
    expression.operands = {whole};
    expression.components = {member};
    return add(std::move(expression));
}

Expr Builder::index(Expr whole, Expr index) {
    const Type& type = *whole->type;
    if (type.kind != TypeKind::Array && !type.isNumeric())
        fail("a value of the type " + type.name + " cannot be indexed");
    if (!isSingle(*index->type))
        fail("an index must be a scalar, not a " + index->type->name);
    if (memberCount(type) == 0)
        fail("an array that was never given a size cannot be indexed");
    if (whole->operation == Operation::Sequence)
        return sequence(stepsOf(whole), this->index(whole->operands.back(), index));

    index = convert(index, scalarType(ScalarKind::Int));
    if (index->isConstant()) {
        const int member = int(index->numbers[0]);
        if (member < 0 || member >= memberCount(type))
            fail("the index " + std::to_string(member) + " is out of range for a " + type.name);
        if (type.kind == TypeKind::Vector && type.columns > 1)
            return swizzle(whole, {member});
    }
    // The writer repeats an index that leads to samplers, and drops one that has no choice.
    Exprs steps;
    if (type.holdsSamplers || memberCount(type) == 1)
        index = hold(index, steps);
    return sequence(steps, add(Operation::Index, memberType(type, 0), {whole, index}));
}

Expr Builder::swizzle(Expr whole, std::vector<int> components) {
    const Type& type = *whole->type;
    const TypePtr result = vectorOrScalar(type.scalar, int(components.size()));
    if (whole->operation == Operation::Sequence)
        return sequence(stepsOf(whole), swizzle(whole->operands.back(), components));
    if (whole->operation == Operation::Swizzle) {
        for (int& component : components)
            component = whole->components[component];
        return swizzle(whole->operands[0], components);
    }
    if (type.kind == TypeKind::Matrix && components.size() == 1) {
        Expr row = member(whole, components[0] / type.columns);
        return swizzle(row, {components[0] % type.columns});
    }
    if (isSingle(type))
        return components.size() == 1 ? whole : convert(whole, result);

    Exprs steps;
    Expression expression;
    expression.operation = Operation::Swizzle;
    expression.type = result;
    expression.operands = {type.kind == TypeKind::Matrix ? pin(whole, steps) : whole};
    expression.components = std::move(components);
    return sequence(steps, add(std::move(expression)));
}

Expr Builder::slice(Expr vector, int first, int count) {
    if (count == vector->type->columns)
        return vector;
    std::vector<int> components(count);
    std::iota(components.begin(), components.end(), first);
    return swizzle(vector, components);
}

Expr Builder::sequence(Exprs steps, Expr result) {
    if (steps.empty())
        return result;
    steps.push_back(result);
    return add(Operation::Sequence, result->type, std::move(steps));
}

Expr Builder::hold(Expr value, Exprs& steps) {
    return isCheap(value) ? value : copy(value, steps);
}

Expr Builder::copy(Expr value, Exprs& steps) {
    Expr temporary = variable(declare("", value->type, Storage::Temporary));
    steps.push_back(add(Operation::Assign, value->type, {temporary, value}));
    return temporary;
}

Expr Builder::pin(Expr place, Exprs& steps) {
    if (place->operation == Operation::Sequence) {
        steps.insert(steps.end(), place->operands.begin(), place->operands.end() - 1);
        return pin(place->operands.back(), steps);
    }
    if (!place->isPart() || isCheap(place))
        return hold(place, steps);
    Expression part;
    part.operation = place->operation;
    part.type = place->type;
    part.components = place->components;
    part.operands = {pin(place->operands[0], steps)};
    if (place->operation == Operation::Index)
        part.operands.push_back(hold(place->operands[1], steps));
    return add(std::move(part));
}

void Builder::markWritten(Expr target) {
    for (; target->isPart(); target = target->operands[0]) {
        const auto& components = target->components;
        if (std::set<int>(components.begin(), components.end()).size() != components.size())
            fail("a swizzle that is written to names a component twice");
    }
    Variable* variable = target->variable;
    if (!variable || variable->storage == Storage::Temporary)
        fail("only a variable that is not const can be written to");
    if (variable->isConst)
        fail(inQuotes(variable->name) + " is const and cannot be written to");
    variable->isWritten = true;
    into->usage.hasEffects |= variable->isGlobal();
}

Expr Builder::store(Expr target, Expr value) {
    if (!isMatrixSwizzle(target))
        return add(Operation::Assign, target->type, {target, value});
    Exprs steps;
    value = copy(value, steps);
    for (int i = 0; i < target->type->columns; ++i)
        steps.push_back(store(swizzle(target, {i}), swizzle(value, {i})));
    return sequence(steps, value);
}

Expr Builder::assign(Expr target, Expr value) {
    Exprs steps;
    target = pin(target, steps);
    markWritten(target);
    if (target->operation == Operation::Index && isMatrixSwizzle(target->operands[0]))
        fail("writing to a variable component of a matrix swizzle is not supported");
    return sequence(steps, store(target, convert(value, target->type)));
}

Expr Builder::update(const std::string& operation, Expr target, Expr value, bool givesOldValue) {
    Exprs steps;
    target = pin(target, steps);
    Expr old = givesOldValue ? copy(target, steps) : target;
    Expr assignment = assign(target, binary(operation, old, value));
    if (!givesOldValue)
        return sequence(steps, assignment);
    steps.push_back(assignment);
    return sequence(steps, old);
}

Expr Builder::call(const Function& function, Exprs arguments) {
    Exprs steps;
    Exprs copiesBack;
    Expression call;
    call.hasEffects = function.usage.hasEffects;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const Variable& parameter = *function.parameters[i];
        if (!parameter.isOut) {
            arguments[i] = convert(arguments[i], parameter.type);
            continue;
        }
        call.hasEffects = true;
        Expr place = arguments[i] = pin(arguments[i], steps);
        markWritten(place);
        if (sameType(*place->type, *parameter.type) && isPlainPlace(place))
            continue;
        const bool goesIn = conversionCost(*place->type, *parameter.type).has_value();
        arguments[i] = copy(goesIn ? convert(place, parameter.type) : zero(parameter.type), steps);
        copiesBack.push_back(assign(place, arguments[i]));
    }

    use(function.usage);
    nestLoops(function.usage.loops);
    call.operation = Operation::Call;
    call.type = function.result;
    call.operands = std::move(arguments);
    call.function = &function;
    call.depth = function.usage.depth + 1;
    into->usage.size += function.native.empty() ? function.usage.size : 0;
    Expr result = add(std::move(call));
    if (copiesBack.empty())
        return sequence(steps, result);
    if (function.result->kind == TypeKind::Void)
        steps.push_back(std::exchange(result, zero(voidType())));
    else
        result = copy(result, steps);
    steps.insert(steps.end(), copiesBack.begin(), copiesBack.end());
    return sequence(steps, result);
}

} // namespace kestrane::cg::language
