#include <kestrane/cg/language/detail/Checker.h>

#include <kestrane/cg/language/detail/StateMatrices.h>
#include <kestrane/cg/language/detail/Words.h>

namespace kestrane::cg::language {

using syntax::Node;
using syntax::NodeKind;

namespace {

constexpr std::size_t longestSwizzle = 4;

/// Empty unless `text` is a swizzle such as "zyx" that a vector of `size` has.
std::vector<int> vectorSwizzle(const std::string& text, int size) {
    for (const std::string_view set : {"xyzw", "rgba", "stpq"}) {
        const std::string_view letters = set.substr(0, size);
        if (text.find_first_not_of(letters) != std::string::npos)
            continue;
        std::vector<int> components;
        for (const char letter : text)
            components.push_back(int(letters.find(letter)));
        return components;
    }
    return {};
}

/// Empty unless `text` is a swizzle such as "_m00_m12" or "_11_23" that `matrix` has.
std::vector<int> matrixSwizzle(std::string_view text, const Type& matrix) {
    std::vector<int> components;
    while (!text.empty()) {
        const bool fromZero = startsWith(text, "_m");
        const std::size_t length = fromZero ? 4 : 3;
        if (text[0] != '_' || text.size() < length)
            return {};
        const int row = text[length - 2] - (fromZero ? '0' : '1');
        const int column = text[length - 1] - (fromZero ? '0' : '1');
        if (row < 0 || row >= matrix.rows || column < 0 || column >= matrix.columns)
            return {};
        components.push_back(row * matrix.columns + column);
        text.remove_prefix(length);
    }
    return components;
}

std::optional<int> fieldNamed(const Type& type, const std::string& name) {
    for (std::size_t i = 0; i < type.fields.size(); ++i)
        if (type.fields[i].name == name)
            return int(i);
    return std::nullopt;
}

} // namespace

Expr Checker::expression(const Node& node) {
    const auto nesting = enter(node.where);
    return checkNode(node);
}

Exprs Checker::expressions(const std::vector<Node>& nodes) {
    const Location where = builder.where;
    Exprs all;
    for (const Node& node : nodes)
        all.push_back(expression(node));
    builder.where = where;
    return all;
}

Exprs Checker::flatItems(const Node& list) {
    const auto nesting = enter(list.where);
    Exprs items;
    for (const Node& item : list.operands) {
        const Exprs inner = item.kind == NodeKind::List ? flatItems(item) : Exprs{expression(item)};
        items.insert(items.end(), inner.begin(), inner.end());
    }
    return items;
}

Expr Checker::checkNode(const Node& node) {
    switch (node.kind) {
    case NodeKind::Number:
        return builder.number(node.scalar, node.number);
    case NodeKind::String:
        return builder.add(Operation::Constant, stringType(), {}, node.text);
    case NodeKind::Name:
        return name(node.text);
    case NodeKind::Member:
    case NodeKind::Index:
        return part(node);
    case NodeKind::Construct:
    case NodeKind::Cast:
        return construct(node);
    case NodeKind::Call:
        if (node.text == "emitVertex" && functionsNamed(node.text).empty())
            return emitVertex(node);
        return call(node.text, expressions(node.operands));
    case NodeKind::Bound:
        fail("only the arguments of emitVertex have semantics");
    case NodeKind::MethodCall: {
        const Exprs operands = expressions(node.operands);
        return callMethod(operands[0], node.text, {operands.begin() + 1, operands.end()});
    }
    case NodeKind::SamplerState:
        return samplerState(node);
    case NodeKind::List:
        fail("a list in braces is allowed only as an initialiser");
    case NodeKind::Compile:
        fail("\"compile\" is allowed only as the whole value of a program state");
    case NodeKind::Unsupported:
        fail(node.text + " is not supported");
    default:
        return operation(node);
    }
}

Expr Checker::operation(const Node& node) {
    if (node.kind == NodeKind::Assign && node.operands[1].kind == NodeKind::List &&
        node.text.empty()) {
        Expr target = expression(node.operands[0]);
        return builder.assign(target, initialise(target->type, node.operands[1]));
    }
    const Exprs operands = expressions(node.operands);
    if (node.text == "++" || node.text == "--")
        return builder.update(node.text.substr(1), operands[0], builder.number(ScalarKind::Int, 1),
                              node.kind == NodeKind::Postfix);
    switch (node.kind) {
    case NodeKind::Prefix:
        return builder.unary(node.text, operands[0]);
    case NodeKind::Binary:
        return node.text == "," ? builder.sequence({operands[0]}, operands[1])
                                : builder.binary(node.text, operands[0], operands[1]);
    case NodeKind::Assign:
        return node.text.empty() ? builder.assign(operands[0], operands[1])
                                 : builder.update(node.text, operands[0], operands[1]);
    case NodeKind::Conditional:
        return builder.select(operands[0], operands[1], operands[2]);
    default:
        fail("expected an expression");
    }
}

Expr Checker::variableNamed(const std::string& name) {
    for (auto scope = frame_->scopes_.rbegin(); scope != frame_->scopes_.rend(); ++scope)
        if (const auto found = scope->find(name); found != scope->end())
            return builder.variable(found->second);
    if (Variable* self = frame_->self_)
        if (const auto field = fieldNamed(*self->type, name))
            return builder.member(builder.variable(self), *field);
    if (const auto found = globals_.find(name); found != globals_.end()) {
        const auto binding = stateBindings_.find(found->second);
        return binding == stateBindings_.end()
                   ? builder.variable(found->second)
                   : stateOfSemantic(builder, binding->second, found->second->type);
    }
    const auto found = frame_->pastCounters_.find(name);
    return found == frame_->pastCounters_.end() ? nullptr : builder.variable(found->second);
}

Expr Checker::name(const std::string& name) {
    const auto enumerant = frame_->enumerants ? frame_->enumerants(name) : std::nullopt;
    if (!enumerant || !frame_->prefersEnumerants)
        if (Expr variable = variableNamed(name))
            return variable;
    if (enumerant)
        return builder.number(ScalarKind::Int, *enumerant);
    const std::string word = upperCase(name);
    if (word == "TRUE" || word == "FALSE")
        return builder.number(ScalarKind::Bool, word == "TRUE");
    if (frame_->enumerants && word == "NULL")
        return builder.number(ScalarKind::Int, 0);
    fail(frame_->enumerants ? inQuotes(name) + " is neither a parameter nor a value of this state"
                            : "undefined variable " + inQuotes(name));
}

Expr Checker::member(Expr whole, const std::string& name) {
    const Type& type = *whole->type;
    if (const auto field = fieldNamed(type, name))
        return builder.member(whole, *field);
    if (type.kind == TypeKind::Array && name == "length")
        return builder.number(ScalarKind::Int, type.length);
    const std::vector<int> components = type.kind == TypeKind::Matrix
                                            ? matrixSwizzle(name, type)
                                            : vectorSwizzle(name, type.columns);
    if (components.empty() || components.size() > longestSwizzle)
        fail("a " + type.name + " has no member " + inQuotes(name));
    return builder.swizzle(whole, components);
}

/// The text of a chain such as glstate.matrix.texture[1], unless a variable hides its root.
std::optional<std::string> Checker::statePath(const Node& node) {
    if (node.kind == NodeKind::Name)
        return isStatePath(node.text + ".") && !variableNamed(node.text) ? std::optional(node.text)
                                                                         : std::nullopt;
    if (node.kind != NodeKind::Member && node.kind != NodeKind::Index)
        return std::nullopt;
    const auto path = statePath(node.operands[0]);
    if (path && node.kind == NodeKind::Member)
        return *path + "." + node.text;
    if (path && isOneOf(node.operands[0].text, {"modelview", "texture", "row", "light", "lightprod",
                                                "texgen", "texenv", "clip"}))
        return *path + "[" + std::to_string(constantInteger(node.operands[1])) + "]";
    return std::nullopt;
}

Expr Checker::part(const Node& node) {
    if (const auto path = statePath(node)) {
        if (Expr matrix = stateMatrix(builder, *path))
            return matrix;
        if (Expr value = stateValue(builder, *path))
            return value;
        const Node& whole = node.operands[0];
        if (node.kind == NodeKind::Index || whole.kind == NodeKind::Name || whole.text == "matrix")
            fail(inQuotes(*path) + " is not supported");
    }
    const Exprs operands = expressions(node.operands);
    return node.kind == NodeKind::Member ? member(operands[0], node.text)
                                         : builder.index(operands[0], operands[1]);
}

Expr Checker::construct(const Node& node) {
    // A function may bear the name of a type, as texture2D does in code that came from GLSL.
    if (node.kind == NodeKind::Construct && !frame_->libraryWidth_ && node.type.sizes.empty() &&
        !functionsNamed(node.type.name).empty())
        return call(node.type.name, expressions(node.operands));
    const TypePtr type = resolve(node.type);
    if (node.operands.size() == 1 && node.operands[0].kind == NodeKind::List)
        return initialise(type, node.operands[0]);
    if (node.kind == NodeKind::Construct && type->kind == TypeKind::Array)
        return initialiseFromList(type, node);
    if (node.operands.size() != 1)
        return builder.assemble(type, flatItems(node));
    Expr value = expression(node.operands[0]);
    return builder.cast(value, specialise(type, value->type));
}

Expr Checker::samplerState(const Node& node) {
    if (!frame_->samplerStates)
        fail("a sampler_state block is allowed only as the initial value of a parameter");
    Expr standIn = builder.zero(samplerType(SamplerKind::Any));
    frame_->samplerStates->emplace(standIn, &node);
    return standIn;
}

} // namespace kestrane::cg::language
