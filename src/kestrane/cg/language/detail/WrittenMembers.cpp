#include <kestrane/cg/language/detail/WrittenMembers.h>

#include <utility>

namespace kestrane::cg::language {

namespace {

// Each call is followed anew, as drivers inline it, and each loop until what it brings round to its
// start settles. Programs within the limits on their size and on the nesting of their loops take
// far fewer steps.
constexpr long mostSteps = 2'000'000;

using Path = std::vector<int>;

struct TooLarge {};

bool overlap(const Path& a, const Path& b) {
    const std::size_t common = std::min(a.size(), b.size());
    return std::equal(a.begin(), a.begin() + long(common), b.begin());
}

Path joined(const Path& prefix, const Path& rest) {
    Path path = prefix;
    path.insert(path.end(), rest.begin(), rest.end());
    return path;
}

void add(Written& into, const Written& other) {
    into.isAssigned |= other.isAssigned;
    into.fields.insert(other.fields.begin(), other.fields.end());
}

/// What the member `field` of a value holds.
Written memberOf(const Written& whole, int field) {
    Written member{{}, whole.isAssigned};
    for (const Path& path : whole.fields) {
        if (path.empty() || (path[0] == field && path.size() == 1)) {
            member.fields.insert({});
            member.isAssigned = true;
        } else if (path[0] == field) {
            member.fields.insert(Path(path.begin() + 1, path.end()));
        }
    }
    return member;
}

/// A value that no variable held: its parts were not written by name.
const Written computed{{}, true};

/// The variables on one path through the code; on none, where no path gets there.
struct State {
    bool isReachable = true;
    std::map<const Variable*, Written> variables;

    static State none() {
        State state;
        state.isReachable = false;
        return state;
    }

    /// Takes in what another path brings.
    void join(const State& other) {
        if (!other.isReachable)
            return;
        if (!isReachable) {
            *this = other;
            return;
        }
        for (const auto& [variable, written] : other.variables)
            add(variables[variable], written);
    }

    bool operator==(const State& other) const {
        return isReachable == other.isReachable && variables == other.variables;
    }
};

class Follower {
public:
    std::map<const Variable*, Written> follow(const Function& function) {
        Frame frame;
        frame_ = &frame;
        run(function.body);
        frame.exit.join(state_);
        return std::move(frame.exit.variables);
    }

private:
    /// What the returns of the function that is being followed bring together.
    struct Frame {
        Written returned;
        bool returns = false;
        State exit = State::none();
    };

    void spend() {
        if (++steps_ > mostSteps)
            throw TooLarge();
    }

    Written& of(const Variable* variable) { return state_.variables[variable]; }

    Written value(Expr expression) {
        spend();
        const Exprs& operands = expression->operands;
        switch (expression->operation) {
        case Operation::Variable:
            return of(expression->variable);
        case Operation::Field:
            return memberOf(value(operands[0]), expression->components[0]);
        case Operation::Index: {
            Written whole = value(operands[0]);
            value(operands[1]);
            return whole;
        }
        case Operation::Swizzle:
            return value(operands[0]);
        case Operation::Construct:
            return construct(*expression);
        case Operation::Select: {
            value(operands[0]);
            Written either = value(operands[1]);
            add(either, value(operands[2]));
            return either;
        }
        case Operation::Assign: {
            Written assigned = value(operands[1]);
            store(operands[0], assigned, false);
            return assigned;
        }
        case Operation::Sequence: {
            Written last = computed;
            for (Expr operand : operands)
                last = value(operand);
            return last;
        }
        case Operation::Call:
            return call(*expression);
        default:
            for (Expr operand : operands)
                value(operand);
            return computed;
        }
    }

    Written construct(const Expression& expression) {
        const Type& type = *expression.type;
        const bool isOfMembers =
            type.kind == TypeKind::Struct && expression.operands.size() == type.fields.size();
        Written result = computed;
        for (std::size_t i = 0; i < expression.operands.size(); ++i) {
            const Written part = value(expression.operands[i]);
            for (const Path& path : part.fields) {
                if (isOfMembers)
                    result.fields.insert(joined({int(i)}, path));
                else if (type.kind == TypeKind::Array)
                    result.fields.insert(path);
            }
        }
        return result;
    }

    /// An assignment to `place`; or, with `isCopy`, the value of an `out` parameter that a call
    /// copies back, which holds what the place held unless the function wrote to it.
    void store(Expr place, const Written& stored, bool isCopy) {
        // An element of an array leaves what the others hold.
        bool isOfElement = false;
        for (Expr part = place; part->isPart(); part = part->operands[0]) {
            if (part->operation == Operation::Index &&
                part->operands[0]->type->kind == TypeKind::Array) {
                isOfElement = true;
                value(part->operands[1]);
            } else if (part->operation == Operation::Index) {
                value(part->operands[1]);
            }
        }
        const auto [path, variable] = fieldPathOf(place);
        if (!variable)
            return;
        Written& written = of(variable);
        const bool isWhole = !isCopy || stored.isAssigned;
        if (path.empty() && !isOfElement) {
            written = stored;
            written.isAssigned |= !isCopy;
            return;
        }
        if (!isOfElement)
            for (auto i = written.fields.begin(); i != written.fields.end();)
                i = i->size() >= path.size() && overlap(*i, path) ? written.fields.erase(i) : ++i;
        for (const Path& inner : stored.fields)
            written.fields.insert(joined(path, inner));
        if (isWhole && path.empty())
            written.isAssigned = true;
        else if (isWhole)
            written.fields.insert(path);
    }

    Written call(const Expression& expression) {
        const Function& function = *expression.function;
        std::vector<Written> arguments;
        for (Expr operand : expression.operands)
            arguments.push_back(value(operand));
        if (!function.hasBody) {
            for (std::size_t i = 0; i < arguments.size(); ++i)
                if (function.parameters[i]->isOut)
                    store(expression.operands[i], computed, false);
            return computed;
        }
        for (std::size_t i = 0; i < arguments.size(); ++i)
            of(function.parameters[i]) = arguments[i];
        for (const Variable* local : function.locals)
            of(local) = {};
        Frame frame;
        Frame* const caller = std::exchange(frame_, &frame);
        run(function.body);
        frame_ = caller;
        frame.exit.join(state_);
        state_ = std::move(frame.exit);
        for (std::size_t i = 0; i < arguments.size(); ++i)
            if (function.parameters[i]->isOut)
                store(expression.operands[i], Written(of(function.parameters[i])), true);
        return frame.returns ? frame.returned : computed;
    }

    void run(const std::vector<Statement>& statements) {
        for (const Statement& statement : statements) {
            if (!state_.isReachable)
                return;
            run(statement);
        }
    }

    void run(const Statement& statement) {
        spend();
        switch (statement.action) {
        case Action::Evaluate:
            value(statement.expression);
            break;
        case Action::If: {
            value(statement.expression);
            State otherwise = state_;
            run(statement.body);
            std::swap(otherwise, state_);
            run(statement.otherwise);
            state_.join(otherwise);
            break;
        }
        case Action::While:
        case Action::DoWhile:
            loop(statement);
            break;
        case Action::Switch:
            choose(statement);
            break;
        case Action::Case:
            break;
        case Action::Break:
            breaks_.back()->join(state_);
            state_ = State::none();
            break;
        case Action::Continue:
            continues_.back()->join(state_);
            state_ = State::none();
            break;
        case Action::Discard:
            state_ = State::none();
            break;
        case Action::Return:
            if (statement.expression) {
                add(frame_->returned, value(statement.expression));
                frame_->returns = true;
            }
            frame_->exit.join(state_);
            state_ = State::none();
            break;
        }
    }

    /// Follows the body until what it brings round to its start no longer grows.
    void loop(const Statement& loop) {
        State start = state_;
        for (;;) {
            state_ = start;
            State leaving = State::none();
            if (loop.action == Action::While && loop.expression) {
                value(loop.expression);
                leaving = state_;
            }
            State broken = State::none();
            State continued = State::none();
            breaks_.push_back(&broken);
            continues_.push_back(&continued);
            run(loop.body);
            breaks_.pop_back();
            continues_.pop_back();
            state_.join(continued);
            if (loop.step && state_.isReachable)
                value(loop.step);
            if (loop.action == Action::DoWhile && loop.expression && state_.isReachable) {
                value(loop.expression);
                leaving.join(state_);
            }
            leaving.join(broken);
            State next = start;
            next.join(state_);
            if (next == start) {
                state_ = std::move(leaving);
                return;
            }
            start = std::move(next);
        }
    }

    void choose(const Statement& choice) {
        value(choice.expression);
        const State entry = state_;
        state_ = State::none();
        State broken = State::none();
        breaks_.push_back(&broken);
        bool hasDefault = false;
        for (const Statement& statement : choice.body) {
            if (statement.action == Action::Case) {
                state_.join(entry);
                hasDefault |= !statement.expression;
            } else if (state_.isReachable) {
                run(statement);
            }
        }
        breaks_.pop_back();
        state_.join(broken);
        if (!hasDefault)
            state_.join(entry);
    }

    State state_;
    Frame* frame_ = nullptr;
    std::vector<State*> breaks_;
    std::vector<State*> continues_;
    long steps_ = 0;
};

} // namespace

bool Written::covers(const std::vector<int>& path) const {
    if (path.empty())
        return isAssigned || !fields.empty();
    return std::any_of(fields.begin(), fields.end(),
                       [&](const Path& written) { return overlap(written, path); });
}

std::optional<std::map<const Variable*, Written>> writesOf(const Function& function) {
    try {
        return Follower().follow(function);
    } catch (const TooLarge&) {
        return std::nullopt;
    }
}

std::pair<std::vector<int>, const Variable*> fieldPathOf(Expr place) {
    Path fields;
    for (; place->isPart(); place = place->operands[0])
        if (place->operation == Operation::Field)
            fields.push_back(place->components[0]);
    std::reverse(fields.begin(), fields.end());
    return {fields, place->variable};
}

} // namespace kestrane::cg::language
