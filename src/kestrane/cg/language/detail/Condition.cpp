#include <kestrane/cg/language/detail/Condition.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string_view>

namespace kestrane::cg::language {

namespace {

constexpr int maxDepth = 256;

/// Arithmetic is done on the bits, so that it wraps round.
struct Integer {
    std::uint64_t bits = 0;
    bool isUnsigned = false;

    std::int64_t asSigned() const { return static_cast<std::int64_t>(bits); }
};

/// 0 for what is no binary operator.
int precedence(std::string_view token) {
    static const std::map<std::string_view, int> table{
        {"||", 1}, {"&&", 2}, {"|", 3}, {"^", 4},  {"&", 5},  {"==", 6},
        {"!=", 6}, {"<", 7},  {">", 7}, {"<=", 7}, {">=", 7}, {"<<", 8},
        {">>", 8}, {"+", 9},  {"-", 9}, {"*", 10}, {"/", 10}, {"%", 10}};
    const auto found = table.find(token);
    return found == table.end() ? 0 : found->second;
}

bool isLess(Integer a, Integer b) {
    return a.isUnsigned || b.isUnsigned ? a.bits < b.bits : a.asSigned() < b.asSigned();
}

std::uint64_t quotient(Integer a, Integer b) {
    if (b.bits == 0)
        return 0;
    if (a.isUnsigned || b.isUnsigned)
        return a.bits / b.bits;
    // The processor traps when the smallest number is divided by -1.
    return b.asSigned() == -1 ? -a.bits : a.asSigned() / b.asSigned();
}

Integer shift(Integer a, std::uint64_t count, bool left) {
    count %= 64;
    if (left)
        return {a.bits << count, a.isUnsigned};
    return {a.isUnsigned ? a.bits >> count : a.asSigned() >> count, a.isUnsigned};
}

Integer apply(std::string_view op, Integer a, Integer b) {
    if (op == "||" || op == "&&")
        return {op == "||" ? a.bits || b.bits : a.bits && b.bits};
    if (op == "==" || op == "!=")
        return {(a.bits == b.bits) == (op == "==")};
    if (op == "<" || op == ">=")
        return {isLess(a, b) == (op == "<")};
    if (op == ">" || op == "<=")
        return {isLess(b, a) == (op == ">")};
    if (op == "<<" || op == ">>")
        return shift(a, b.bits, op == "<<");

    const bool isUnsigned = a.isUnsigned || b.isUnsigned;
    switch (op.front()) {
    case '|':
        return {a.bits | b.bits, isUnsigned};
    case '^':
        return {a.bits ^ b.bits, isUnsigned};
    case '&':
        return {a.bits & b.bits, isUnsigned};
    case '+':
        return {a.bits + b.bits, isUnsigned};
    case '-':
        return {a.bits - b.bits, isUnsigned};
    case '*':
        return {a.bits * b.bits, isUnsigned};
    case '/':
        return {quotient(a, b), isUnsigned};
    default:
        return {a.bits - quotient(a, b) * b.bits, isUnsigned};
    }
}

/// `live` is false in an operand that is skipped, where dividing by zero is no fault.
class ConditionParser {
public:
    explicit ConditionParser(const std::vector<std::string>& tokens) : tokens_(tokens) {}

    bool parse() {
        const Integer value = conditional(true, 0);
        expect("");
        return value.bits != 0;
    }

private:
    std::string_view peek() const {
        return next_ < tokens_.size() ? tokens_[next_] : std::string_view();
    }

    bool accept(std::string_view token) {
        if (peek() != token)
            return false;
        ++next_;
        return true;
    }

    void expect(std::string_view token) {
        if (!accept(token))
            unexpected();
    }

    [[noreturn]] void unexpected() const {
        if (peek().empty())
            throw std::runtime_error("the condition is incomplete");
        throw std::runtime_error("unexpected \"" + std::string(peek()) + "\" in the condition");
    }

    Integer conditional(bool live, int depth) {
        const Integer condition = binary(1, live, depth);
        if (!accept("?"))
            return condition;
        const Integer yes = conditional(live && condition.bits, depth + 1);
        expect(":");
        const Integer no = conditional(live && !condition.bits, depth + 1);
        return {condition.bits ? yes.bits : no.bits, yes.isUnsigned || no.isUnsigned};
    }

    Integer binary(int lowest, bool live, int depth) {
        Integer left = unary(live, depth);
        while (precedence(peek()) >= lowest) {
            const std::string_view op = tokens_[next_++];
            const bool skipped = left.bits ? op == "||" : op == "&&";
            const Integer right = binary(precedence(op) + 1, live && !skipped, depth + 1);
            if (live && right.bits == 0 && (op == "/" || op == "%"))
                throw std::runtime_error("the condition divides by zero");
            left = apply(op, left, right);
        }
        return left;
    }

    Integer unary(bool live, int depth) {
        if (depth > maxDepth)
            throw std::runtime_error("the condition is nested too deeply");
        for (const std::string_view op : {"+", "-"})
            if (accept(op))
                return apply(op, {}, unary(live, depth + 1));
        if (accept("~"))
            return apply("^", {UINT64_MAX}, unary(live, depth + 1));
        if (accept("!"))
            return {!unary(live, depth + 1).bits};
        if (!accept("("))
            return literal();
        const Integer value = conditional(live, depth + 1);
        expect(")");
        return value;
    }

    Integer literal() {
        if (accept("true"))
            return {1};
        if (accept("false"))
            return {0};
        const std::string text(peek());
        char* end = nullptr;
        const std::uint64_t bits = std::strtoull(text.c_str(), &end, 0);
        const std::string_view suffix = end;
        if (end == text.c_str() || suffix.find_first_not_of("uUlL") != suffix.npos)
            unexpected();
        ++next_;
        return {bits, bits > INT64_MAX || suffix.find_first_of("uU") != suffix.npos};
    }

    const std::vector<std::string>& tokens_;
    std::size_t next_ = 0;
};

} // namespace

bool evaluateCondition(const std::vector<std::string>& tokens) {
    return ConditionParser(tokens).parse();
}

} // namespace kestrane::cg::language
