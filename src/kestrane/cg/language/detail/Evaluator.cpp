#include <kestrane/cg/language/detail/Evaluator.h>

#include <kestrane/cg/language/detail/Words.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory_resource>
#include <set>
#include <sstream>
#include <unordered_map>

namespace kestrane::cg::language {

namespace {

/// The memory of the values that evaluations work with, kept for the next evaluation on the same
/// thread: a state that follows a parameter is worked out for every draw, and then takes none. It
/// holds at most what the largest evaluation of the thread needed at once.
std::pmr::memory_resource& evaluationMemory() {
    thread_local std::pmr::unsynchronized_pool_resource memory;
    return memory;
}

template <typename T>
struct Recycled {
    using value_type = T;

    Recycled() = default;
    template <typename U>
    Recycled(const Recycled<U>&) {}

    T* allocate(std::size_t count) {
        return static_cast<T*>(evaluationMemory().allocate(count * sizeof(T), alignof(T)));
    }
    void deallocate(T* memory, std::size_t count) {
        evaluationMemory().deallocate(memory, count * sizeof(T), alignof(T));
    }

    friend bool operator==(Recycled, Recycled) { return true; }
    friend bool operator!=(Recycled, Recycled) { return false; }
};

using Numbers = std::vector<double, Recycled<double>>;
using Components = std::vector<int, Recycled<int>>;

enum class Flow { Next, Break, Continue, Return };

double integerOperation(const std::string& operation, std::int64_t a, std::int64_t b) {
    constexpr int shiftMask = 31;
    switch (operation[0]) {
    case '+':
        return double(a + b);
    case '-':
        return double(a - b);
    case '*':
        return std::uint32_t(a) * std::uint32_t(b);
    case '/':
        if (b == 0)
            throw NoValue("it divides by zero");
        return double(a / b);
    case '&':
        return double(a & b);
    case '|':
        return double(a | b);
    case '^':
        return double(a ^ b);
    case '<':
        return std::uint32_t(a) << (b & shiftMask);
    default:
        return double(a >> (b & shiftMask));
    }
}

double binaryOperation(const std::string& operation, ScalarKind scalar, double a, double b) {
    if (operation == "&&" || operation == "||")
        return operation == "&&" ? a && b : a || b;
    if (operation == "==" || operation == "!=")
        return (a == b) == (operation == "==");
    if (operation == "<" || operation == ">")
        return operation == "<" ? a < b : a > b;
    if (operation == "<=" || operation == ">=")
        return operation == "<=" ? a <= b : a >= b;
    if (!isFloating(scalar))
        return integerOperation(operation, std::int64_t(a), std::int64_t(b));
    if (operation == "+" || operation == "-")
        return operation == "+" ? a + b : a - b;
    return operation == "*" ? a * b : a / b;
}

/// Of an int or a uint, which the evaluator keeps in range.
std::int32_t bitsOf(double integer) {
    return std::int32_t(std::uint32_t(std::int64_t(integer)));
}

/// The bit functions of the library that have no body; nothing for the others.
std::optional<double> bitPrimitive(const std::string& name, double x) {
    constexpr int wordBits = 32;
    static const std::set<std::string> names{
        "floatToRawIntBits", "intBitsToFloat", "bitCount", "findLSB", "findMSB", "bitfieldReverse"};
    if (!names.count(name))
        return std::nullopt;
    if (name == "floatToRawIntBits") {
        const auto real = float(x);
        std::uint32_t word = 0;
        std::memcpy(&word, &real, sizeof word);
        return std::int32_t(word);
    }
    const auto bits = std::uint32_t(bitsOf(x));
    if (name == "intBitsToFloat") {
        float real = 0;
        std::memcpy(&real, &bits, sizeof real);
        return real;
    }
    // Of a negative number, findMSB gives the highest bit that is clear.
    const std::uint32_t highest = name == "findMSB" && bitsOf(x) < 0 ? ~bits : bits;
    int count = 0;
    int lowest = -1;
    int last = -1;
    std::uint32_t reversed = 0;
    for (int i = 0; i < wordBits; ++i) {
        count += int(bits >> i & 1U);
        lowest = lowest < 0 && (bits >> i & 1U) ? i : lowest;
        last = highest >> i & 1U ? i : last;
        reversed |= (bits >> i & 1U) << (wordBits - 1 - i);
    }
    if (name == "bitCount")
        return count;
    if (name == "findLSB")
        return lowest;
    if (name == "findMSB")
        return last;
    return std::int32_t(reversed);
}

/// A float that is converted to an integer must fit it once it is truncated, as GL leaves the
/// result undefined otherwise.
double checkedInteger(double value, ScalarKind scalar) {
    constexpr double signedEnd = 2147483648.0;
    constexpr double unsignedEnd = 4294967296.0;
    const double whole = std::trunc(value);
    const bool fits = scalar == ScalarKind::UInt ? whole >= 0 && whole < unsignedEnd
                                                 : whole >= -signedEnd && whole < signedEnd;
    if (!fits) {
        std::ostringstream text;
        text << "the float " << value << " is out of the range of "
             << (scalar == ScalarKind::UInt ? "a uint" : "an int");
        throw NoValue(std::isnan(value) ? "it converts a NaN to an integer" : text.str());
    }
    return whole;
}

/// The library's functions that have no body. `y` is the last argument.
double primitive(const std::string& name, double x, double y) {
    if (const auto result = bitPrimitive(name, x))
        return *result;
    static const std::unordered_map<std::string, double (*)(double)> unary{
        {"acos", std::acos}, {"asin", std::asin},   {"atan", std::atan}, {"cos", std::cos},
        {"exp", std::exp},   {"floor", std::floor}, {"log", std::log},   {"log2", std::log2},
        {"sin", std::sin},   {"sqrt", std::sqrt},   {"tan", std::tan}};
    if (const auto found = unary.find(name); found != unary.end())
        return found->second(x);
    if (name == "pow")
        return std::pow(x, y);
    if (name == "atan2")
        return std::atan2(x, y);
    throw NoValue("it calls " + inQuotes(name));
}

class Evaluator {
public:
    Evaluator(const ParameterReader& read, long& steps) : read_(read), steps_(steps) {}

    Numbers value(Expr expression) {
        spend(1 + expression->type->componentCount);
        Numbers numbers = unconverted(*expression);
        if (expression->type->isNumeric())
            for (double& number : numbers)
                number = convertNumber(number, expression->type->scalar);
        return numbers;
    }

private:
    /// Some components of a variable or of an intermediate value.
    struct Place {
        std::shared_ptr<Numbers> cells;
        int offset = 0;
        Components swizzle;

        double& operator[](std::size_t i) const {
            return (*cells)[offset + (swizzle.empty() ? int(i) : swizzle[i])];
        }
    };

    void spend(long steps) {
        steps_ -= steps;
        if (steps_ < 0)
            throw NoValue("it takes too long to work out");
    }

    Numbers unconverted(const Expression& expression) {
        const Exprs& operands = expression.operands;
        switch (expression.operation) {
        case Operation::Constant:
            return Numbers(expression.numbers.begin(), expression.numbers.end());
        case Operation::Variable:
        case Operation::Field:
        case Operation::Index:
        case Operation::Swizzle:
            return load(locate(&expression), *expression.type);
        case Operation::Construct:
            return construct(expression);
        case Operation::Unary:
            return unary(expression.text, value(operands[0]));
        case Operation::Binary:
            return binary(expression);
        case Operation::Product:
            return product(operands[0], operands[1]);
        case Operation::Select:
            return value(operands[value(operands[0])[0] ? 1 : 2]);
        case Operation::Assign:
            return assign(operands[0], value(operands[1]));
        case Operation::Sequence:
            for (std::size_t i = 0; i + 1 < operands.size(); ++i)
                value(operands[i]);
            return value(operands.back());
        case Operation::Call:
            return call(*expression.function, operands);
        default:
            throw NoValue("it reads a texture or the state of OpenGL");
        }
    }

    static Numbers load(const Place& place, const Type& type) {
        Numbers numbers(type.componentCount);
        for (std::size_t i = 0; i < numbers.size(); ++i)
            numbers[i] = place[i];
        return numbers;
    }

    Numbers assign(Expr target, Numbers numbers) {
        if (target->operation == Operation::Variable &&
            target->variable->storage == Storage::Temporary) {
            bind(target->variable, numbers);
            return numbers;
        }
        const Place place = locate(target);
        for (std::size_t i = 0; i < numbers.size(); ++i)
            place[i] = numbers[i];
        return numbers;
    }

    void bind(const Variable* variable, Numbers numbers) {
        spend(1 + long(numbers.size()));
        numbers.resize(variable->type->componentCount);
        variables_[variable] =
            std::allocate_shared<Numbers>(Recycled<Numbers>(), std::move(numbers));
    }

    Numbers initialValue(const Variable& variable) {
        const bool isFixed =
            variable.isConst && variable.initialiser && variable.initialiser->isConstant();
        if (!variable.isGlobal() || (!read_ && !isFixed))
            throw NoValue("it depends on " + inQuotes(variable.name));
        if (variable.parameter >= 0) {
            // Kept from one evaluation to the next, as the pool's memory is.
            thread_local std::vector<double> components;
            components.clear();
            read_(variable.parameter, components);
            return Numbers(components.begin(), components.end());
        }
        return variable.initialiser ? value(variable.initialiser)
                                    : Numbers(variable.type->componentCount);
    }

    Place locate(Expr expression) {
        if (expression->operation == Operation::Variable) {
            if (!variables_.count(expression->variable))
                bind(expression->variable, initialValue(*expression->variable));
            return {variables_[expression->variable], 0, {}};
        }
        if (!expression->isPart())
            return {std::allocate_shared<Numbers>(Recycled<Numbers>(), value(expression)), 0, {}};

        const Type& whole = *expression->operands[0]->type;
        Place place = locate(expression->operands[0]);
        if (expression->operation == Operation::Swizzle)
            return select(std::move(place),
                          Components(expression->components.begin(), expression->components.end()));
        const double member = expression->operation == Operation::Field
                                  ? expression->components[0]
                                  : value(expression->operands[1])[0];
        if (!(member >= 0 && member < memberCount(whole)))
            throw NoValue("an index is out of range");
        if (!place.swizzle.empty())
            return select(std::move(place), {int(member)});
        place.offset += memberOffset(whole, int(member), &Type::componentCount);
        return place;
    }

    static Place select(Place place, Components components) {
        if (!place.swizzle.empty())
            for (int& component : components)
                component = place.swizzle[component];
        place.swizzle = std::move(components);
        return place;
    }

    Numbers construct(const Expression& expression) {
        const Type& type = *expression.type;
        const bool isInteger =
            type.isNumeric() && !isFloating(type.scalar) && type.scalar != ScalarKind::Bool;
        Numbers numbers;
        for (Expr operand : expression.operands) {
            const bool isChecked = isInteger && isFloating(operand->type->scalar);
            for (const double number : value(operand))
                numbers.push_back(isChecked ? checkedInteger(number, type.scalar) : number);
        }
        if (numbers.size() == 1)
            return Numbers(expression.type->componentCount, numbers[0]);
        return numbers;
    }

    static Numbers unary(const std::string& operation, Numbers numbers) {
        for (double& number : numbers)
            number = operation == "!" ? !number : operation == "-" ? -number : -number - 1;
        return numbers;
    }

    Numbers binary(const Expression& expression) {
        Numbers left = value(expression.operands[0]);
        const Numbers right = value(expression.operands[1]);
        const ScalarKind scalar = expression.operands[0]->type->scalar;
        for (std::size_t i = 0; i < left.size(); ++i)
            left[i] = binaryOperation(expression.text, scalar, left[i], right[i]);
        return left;
    }

    Numbers product(Expr left, Expr right) {
        const Numbers a = value(left);
        const Numbers b = value(right);
        const int inner = left->type->columns;
        const int columns = int(b.size()) / inner;
        Numbers result(left->type->rows * columns);
        for (int i = 0; i < int(result.size()); ++i)
            for (int k = 0; k < inner; ++k)
                result[i] += a[i / columns * inner + k] * b[k * columns + i % columns];
        return result;
    }

    Numbers call(const Function& function, const Exprs& operands) {
        std::vector<Numbers, Recycled<Numbers>> arguments;
        for (Expr operand : operands)
            arguments.push_back(value(operand));
        if (!function.hasBody && arguments.empty())
            throw NoValue("it calls " + inQuotes(function.name));
        if (!function.hasBody) {
            Numbers result = arguments[0];
            for (std::size_t i = 0; i < result.size(); ++i)
                result[i] = primitive(function.name, result[i], arguments.back()[i]);
            return result;
        }
        for (std::size_t i = 0; i < arguments.size(); ++i)
            bind(function.parameters[i], std::move(arguments[i]));
        for (const Variable* local : function.locals)
            bind(local, Numbers(local->type->componentCount));
        Numbers result = run(function.body) == Flow::Return ? std::move(returned_) : Numbers();
        result.resize(function.result->componentCount);
        for (std::size_t i = 0; i < operands.size(); ++i)
            if (function.parameters[i]->isOut)
                assign(operands[i], *variables_[function.parameters[i]]);
        return result;
    }

    Flow run(const std::vector<Statement>& statements, std::size_t first = 0) {
        for (std::size_t i = first; i < statements.size(); ++i)
            if (const Flow flow = run(statements[i]); flow != Flow::Next)
                return flow;
        return Flow::Next;
    }

    Flow run(const Statement& statement) {
        spend(1);
        switch (statement.action) {
        case Action::Evaluate:
            value(statement.expression);
            return Flow::Next;
        case Action::If:
            return run(value(statement.expression)[0] ? statement.body : statement.otherwise);
        case Action::While:
        case Action::DoWhile:
            return loop(statement);
        case Action::Switch:
            return choose(statement);
        case Action::Case:
            return Flow::Next;
        case Action::Break:
            return Flow::Break;
        case Action::Continue:
            return Flow::Continue;
        case Action::Return:
            returned_ = statement.expression ? value(statement.expression) : Numbers();
            return Flow::Return;
        default:
            throw NoValue("it discards");
        }
    }

    Flow loop(const Statement& loop) {
        for (bool untested = loop.action == Action::DoWhile;
             untested || !loop.expression || value(loop.expression)[0]; untested = false) {
            spend(1);
            const Flow flow = run(loop.body);
            if (flow == Flow::Return)
                return flow;
            if (flow == Flow::Break)
                break;
            if (loop.step)
                value(loop.step);
        }
        return Flow::Next;
    }

    Flow choose(const Statement& choice) {
        const Numbers selector = value(choice.expression);
        std::size_t first = choice.body.size();
        spend(long(first));
        for (std::size_t i = 0; i < choice.body.size(); ++i) {
            const Statement& label = choice.body[i];
            if (label.action != Action::Case)
                continue;
            const bool matches = label.expression ? std::equal(label.expression->numbers.begin(),
                                                               label.expression->numbers.end(),
                                                               selector.begin(), selector.end())
                                                  : first == choice.body.size();
            if (matches)
                first = i;
        }
        const Flow flow = run(choice.body, first);
        return flow == Flow::Break ? Flow::Next : flow;
    }

    const ParameterReader& read_;
    long& steps_;
    std::unordered_map<const Variable*, std::shared_ptr<Numbers>, std::hash<const Variable*>,
                       std::equal_to<>,
                       Recycled<std::pair<const Variable* const, std::shared_ptr<Numbers>>>>
        variables_;
    Numbers returned_;
};

} // namespace

std::vector<double> evaluate(Expr expression, const ParameterReader& read, long& steps) {
    const Numbers numbers = Evaluator(read, steps).value(expression);
    return std::vector<double>(numbers.begin(), numbers.end());
}

double convertNumber(double value, ScalarKind scalar) {
    constexpr double wordRange = 4294967296.0;
    if (scalar == ScalarKind::Bool)
        return value != 0;
    if (isFloating(scalar))
        return std::abs(value) > std::numeric_limits<float>::max() * (1 + 1e-8)
                   ? value * std::numeric_limits<double>::infinity()
                   : float(value);
    const auto word =
        std::uint32_t(std::isfinite(value) ? std::int64_t(std::fmod(value, wordRange)) : 0);
    return scalar == ScalarKind::UInt ? double(word) : double(std::int32_t(word));
}

bool evaluate(const StateAssignment& state, const ParameterReader& read,
              std::vector<double>& components) {
    if (!state.expression)
        return false;
    try {
        long steps = evaluationSteps;
        const Numbers numbers = Evaluator(read, steps).value(state.expression);
        components.assign(numbers.begin(), numbers.end());
        return true;
    } catch (const NoValue&) {
        return false;
    }
}

} // namespace kestrane::cg::language
