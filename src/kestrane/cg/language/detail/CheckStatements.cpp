#include <kestrane/cg/language/detail/Checker.h>

#include <kestrane/cg/language/detail/Words.h>

#include <utility>

namespace kestrane::cg::language {

using syntax::NodeKind;
using syntax::StatementKind;

namespace {

// Drivers take memory and time that grow with the square of the cases of a switch.
constexpr std::size_t mostLabels = 256;

Statement statementOf(Action action, Expr expression = nullptr) {
    Statement statement;
    statement.action = action;
    statement.expression = expression;
    return statement;
}

} // namespace

void Checker::check(const syntax::Statement& statement, std::vector<Statement>& into) {
    const auto nesting = enter(statement.where);
    builder.charge(1);
    const bool opens = openBlocks_.empty() || openBlocks_.back() != &into;
    if (opens)
        openBlocks_.push_back(&into);
    struct Closing {
        std::vector<const std::vector<Statement>*>& blocks;
        bool opens;
        ~Closing() {
            if (opens)
                blocks.pop_back();
        }
    } closing{openBlocks_, opens};
    switch (statement.kind) {
    case StatementKind::Block:
        frame_->scopes_.emplace_back();
        for (const syntax::Statement& inner : statement.body)
            check(inner, into);
        frame_->scopes_.pop_back();
        break;
    case StatementKind::Declarations:
        for (const syntax::Declaration& declaration : statement.declarations)
            declareLocal(declaration, into);
        break;
    case StatementKind::Expression:
        into.push_back(statementOf(Action::Evaluate, effectOf(statement.expression)));
        break;
    case StatementKind::If:
        into.push_back(statementOf(Action::If, condition(statement.expression)));
        into.back().body = scoped(statement.body[0]);
        if (statement.body.size() > 1)
            into.back().otherwise = scoped(statement.body[1]);
        break;
    case StatementKind::For:
    case StatementKind::DoWhile:
        loop(statement, into);
        break;
    case StatementKind::Switch:
        into.push_back(choice(statement));
        break;
    case StatementKind::Case:
        fail("a label must stand directly inside a switch");
    default:
        into.push_back(jump(statement));
    }
}

std::vector<Statement> Checker::scoped(const syntax::Statement& statement) {
    int& depth = builder.into->usage.depth;
    const int outerDepth = std::exchange(depth, 0);
    std::vector<Statement> statements;
    frame_->scopes_.emplace_back();
    check(statement, statements);
    frame_->scopes_.pop_back();
    depth = std::max(outerDepth, depth + 1);
    return statements;
}

void Checker::declareLocal(const syntax::Declaration& declaration, std::vector<Statement>& into) {
    builder.where = declaration.where;
    const syntax::Qualifiers& qualifiers = declaration.qualifiers;
    TypePtr type = resolve(declaration.type);
    Expr value = nullptr;
    if (!declaration.initialiser.isEmpty()) {
        value = initialise(type, declaration.initialiser);
        type = value->type;
        if (qualifiers.isConst || qualifiers.isStatic || !type->isLeaf())
            value = builder.folded(value);
    }
    builder.where = declaration.where;
    const bool isFixed = !value || value->isConstant();
    const bool outlivesCall = qualifiers.isStatic && !qualifiers.isConst;
    if (outlivesCall && !isFixed)
        fail("the static " + inQuotes(declaration.name) + " needs a constant initial value");

    const bool isStatic = outlivesCall || (qualifiers.isConst && isFixed);
    Variable* variable =
        builder.declare(declaration.name, type, isStatic ? Storage::Static : Storage::Local);
    if (isStatic)
        variable->initialiser = value;
    else if (value)
        into.push_back(
            statementOf(Action::Evaluate, builder.assign(builder.variable(variable), value)));
    variable->isConst = qualifiers.isConst;
    define(frame_->scopes_.back(), variable);
}

Expr Checker::condition(const syntax::Node& node) {
    Expr value = expression(node);
    if (!isSingle(*value->type))
        fail("a condition must be a scalar, not a " + value->type->name);
    return builder.convert(value, scalarType(ScalarKind::Bool));
}

/// An expression whose value is not wanted.
Expr Checker::effectOf(const syntax::Node& node) {
    if (node.kind != NodeKind::Postfix)
        return expression(node);
    return builder.update(node.text.substr(1), expression(node.operands[0]),
                          builder.number(ScalarKind::Int, 1));
}

void Checker::loop(const syntax::Statement& statement, std::vector<Statement>& into) {
    const bool testsFirst = statement.kind == StatementKind::For;
    frame_->scopes_.emplace_back();
    if (testsFirst)
        check(statement.body[0], into);
    Statement loop = statementOf(testsFirst ? Action::While : Action::DoWhile);
    if (!statement.expression.isEmpty())
        loop.expression = condition(statement.expression);
    if (!statement.step.isEmpty())
        loop.step = effectOf(statement.step);
    ++builder.openLoops;
    builder.nestLoops(0);
    loop.body = scoped(statement.body.back());
    --builder.openLoops;
    into.push_back(std::move(loop));
    for (const auto& [name, counter] : frame_->scopes_.back())
        frame_->pastCounters_[name] = counter;
    frame_->scopes_.pop_back();
}

Statement Checker::choice(const syntax::Statement& statement) {
    Expr selector = expression(statement.expression);
    if (!isSingle(*selector->type) || statement.body[0].kind != StatementKind::Block)
        fail("a switch needs a scalar and a block");
    Statement choice =
        statementOf(Action::Switch, builder.convert(selector, scalarType(ScalarKind::Int)));
    std::set<std::optional<int>> labels;
    ++frame_->switches_;
    frame_->scopes_.emplace_back();
    for (const syntax::Statement& inner : statement.body[0].body) {
        builder.where = inner.where;
        if (inner.kind != StatementKind::Case) {
            if (labels.empty())
                fail("a switch must begin with a label");
            check(inner, choice.body);
            continue;
        }
        std::optional<int> label;
        if (!inner.expression.isEmpty())
            label = constantInteger(inner.expression);
        if (!labels.insert(label).second)
            fail("a switch has the same label twice");
        if (labels.size() > mostLabels)
            fail("a switch has more than " + std::to_string(mostLabels) + " labels");
        choice.body.push_back(
            statementOf(Action::Case, label ? builder.number(ScalarKind::Int, *label) : nullptr));
    }
    frame_->scopes_.pop_back();
    --frame_->switches_;
    ++builder.into->usage.depth;
    return choice;
}

Statement Checker::jump(const syntax::Statement& statement) {
    const bool hasValue = !statement.expression.isEmpty();
    if (statement.kind == StatementKind::Discard) {
        needFragment("discard");
        builder.into->usage.hasEffects = true;
        if (!hasValue)
            return statementOf(Action::Discard);
        Expr any =
            call("any", {builder.convert(expression(statement.expression), ScalarKind::Bool)});
        Statement guarded = statementOf(Action::If, any);
        guarded.body.push_back(statementOf(Action::Discard));
        return guarded;
    }
    if (statement.kind == StatementKind::Return) {
        const TypePtr& result = builder.into->result;
        if (hasValue == (result->kind == TypeKind::Void))
            fail(hasValue ? "a void function cannot return a value" : "\"return\" needs a value");
        frame_->returns_ = true;
        return statementOf(Action::Return,
                           hasValue ? initialise(result, statement.expression) : nullptr);
    }
    const bool breaks = statement.kind == StatementKind::Break;
    if (builder.openLoops == 0 && !(breaks && frame_->switches_ > 0))
        fail(std::string(breaks ? "\"break\"" : "\"continue\"") + " stands outside a loop");
    return statementOf(breaks ? Action::Break : Action::Continue);
}

void Checker::needFragment(const std::string& what) {
    auto& fault = builder.into->usage.needsFragment;
    if (!fault && !frame_->libraryWidth_)
        fault = CompileError(builder.where, inQuotes(what) + " needs a fragment program");
}

void Checker::needGeometry(const std::string& what) {
    auto& fault = builder.into->usage.needsGeometry;
    if (!fault)
        fault = CompileError(builder.where, inQuotes(what) + " needs a geometry program");
}

} // namespace kestrane::cg::language
