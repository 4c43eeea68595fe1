#include <kestrane/cg/language/detail/CodeWriter.h>

#include <kestrane/cg/language/detail/NativeFunctions.h>
#include <kestrane/cg/language/detail/Words.h>

#include <utility>

namespace kestrane::cg::language {

namespace {

constexpr long mostWork = 50'000'000;

/// Larger locals start undefined, as the language allows, since clearing them would take time.
constexpr int largestCleared = 64;

const std::string tab = "    ";

std::string comparisonFunction(const std::string& operation) {
    static const std::map<std::string, std::string> names{
        {"<", "lessThan"},          {"<=", "lessThanEqual"}, {">", "greaterThan"},
        {">=", "greaterThanEqual"}, {"==", "equal"},         {"!=", "notEqual"}};
    const auto found = names.find(operation);
    return found == names.end() ? "" : found->second;
}

/// For the text of an operation, which comes in parentheses, where it needs none.
std::string bare(Expr expression, const std::string& text) {
    const bool isWrapped = expression->operation == Operation::Binary ||
                           expression->operation == Operation::Assign ||
                           expression->operation == Operation::Product;
    return isWrapped && text[0] == '(' ? text.substr(1, text.size() - 2) : text;
}

} // namespace

void CodeWriter::writeMain(const std::string& before, const std::string& after) {
    std::string start;
    for (const Variable* global : program_.main.usage.globals)
        start += declareGlobal(*global);
    const std::string body = block(program_.main.body, tab);
    text_.functions +=
        "void main() {\n" + locals(program_.main) + before + start + body + after + "}\n";
}

/// Returns the line that gives the variable its first value, if its declaration cannot.
std::string CodeWriter::declareGlobal(const Variable& variable) {
    const std::string name = ShaderText::name(variable);
    const std::string type = text_.type(*variable.type) + " ";
    Expr initialiser = variable.initialiser;
    if (variable.storage == Storage::Static && (!initialiser || initialiser->isConstant())) {
        const std::string first = initialiser ? value(initialiser) : text_.constant(*variable.type);
        text_.declarations +=
            (variable.isWritten ? "" : "const ") + type + name + " = " + first + ";\n";
        return {};
    }
    if (variable.storage == Storage::Uniform && variable.type->componentCount > 0) {
        const std::string uniform = uniformAccess(variable).text;
        text_.declarations += "uniform " + type + uniform + ";\n";
        int leaf = 0;
        if (std::none_of(glsl_.uniforms.begin(), glsl_.uniforms.end(), [&](const Uniform& each) {
                return each.leaf.parameter == variable.parameter;
            }))
            listUniforms(variable, variable.type, uniform, leaf);
    }
    if (variable.storage == Storage::Uniform && !variable.isWritten)
        return {};
    text_.declarations += type + name + ";\n";
    return tab + name + " = " +
           (initialiser ? value(initialiser) : read(uniformAccess(variable), *variable.type)) +
           ";\n";
}

void CodeWriter::listUniforms(const Variable& uniform, const TypePtr& type, const std::string& name,
                              int& leaf) {
    if (type->isNumeric())
        glsl_.uniforms.push_back({name, {uniform.parameter, leaf}, type});
    leaf += type->isLeaf() ? 1 : 0;
    for (int i = 0; !type->isLeaf() && i < memberCount(*type); ++i)
        listUniforms(uniform, memberType(*type, i), name + ShaderText::member(*type, i), leaf);
}

CodeWriter::Access CodeWriter::uniformAccess(const Variable& uniform) {
    return {ShaderText::name('u', uniform.id, uniform.name), false, &uniform, 0, {}};
}

/// The part of a uniform that an expression names, if it always names the same.
std::optional<CodeWriter::Access> CodeWriter::fixedUniform(Expr expression) {
    Expr root = expression;
    for (; root->isPart(); root = root->operands[0])
        if (root->operation == Operation::Index && !root->operands[1]->isConstant())
            return std::nullopt;
    if (!root->variable)
        return std::nullopt;
    Access found = access(expression);
    return found.uniform ? std::optional(std::move(found)) : std::nullopt;
}

CodeWriter::Access CodeWriter::access(Expr expression) {
    if (const Variable* variable = expression->variable) {
        if (const auto alias = scope_.aliases.find(variable); alias != scope_.aliases.end())
            return alias->second;
        if (variable->storage == Storage::Uniform && !variable->isWritten)
            return uniformAccess(*variable);
        if (variable->storage == Storage::Temporary)
            scope_.temporaries.insert(variable);
        return {ShaderText::name(*variable), false, nullptr, 0, {}};
    }
    if (!expression->isPart())
        return {value(expression), false, nullptr, 0, {}};

    const Type& whole = *expression->operands[0]->type;
    Access part = access(expression->operands[0]);
    part.isInMatrix |= whole.kind == TypeKind::Matrix;
    if (expression->operation == Operation::Index) {
        index(part, *expression);
    } else if (expression->operation == Operation::Swizzle) {
        part.text = swizzle(part.text, *expression);
    } else {
        part.text += ShaderText::member(whole, expression->components[0]);
        part.leaf += memberOffset(whole, expression->components[0], &Type::leafCount);
    }
    return part;
}

void CodeWriter::index(Access& access, const Expression& expression) {
    const Type& whole = *expression.operands[0]->type;
    if (whole.isNumeric() && memberCount(whole) == 1)
        return;
    Expr index = expression.operands[1];
    const std::string text = value(index);
    access.text += "[" + bare(index, text) + "]";
    if (!whole.holdsSamplers)
        return;
    if (index->isConstant())
        access.leaf += int(index->numbers[0]) * whole.element->leafCount;
    else
        access.leafShift += " + " + text + " * " + std::to_string(whole.element->leafCount);
}

std::string CodeWriter::swizzle(const std::string& whole, const Expression& expression) {
    const Type& type = *expression.operands[0]->type;
    if (type.rows == 1 || type.columns == 1) {
        std::string text = whole + ".";
        for (const int component : expression.components)
            text += "xyzw"[component];
        return text;
    }
    std::vector<std::string> parts;
    for (const int component : expression.components)
        parts.push_back(whole + "[" + std::to_string(component / type.columns) + "]." +
                        "xyzw"[component % type.columns]);
    return text_.construct(*withScalar(*expression.type, ScalarKind::Float), parts);
}

std::string CodeWriter::read(const Access& access, const Type& type) {
    if (access.isInMatrix && !isFloating(type.scalar))
        return text_.construct(type, {access.text});
    if (!access.uniform || (type.componentCount > 0 && !type.holdsSamplers))
        return access.text;
    if (access.leafShift.empty())
        samplers_.handOut(*access.uniform, access.leaf, type.leafCount);
    else
        samplers_.handOut(*access.uniform, 0, access.uniform->type->leafCount);
    work_ += 100L * access.uniform->type->leafCount;
    return withHandles(access, type);
}

std::string CodeWriter::withHandles(const Access& access, const Type& type) {
    if (type.kind == TypeKind::Sampler)
        return "(" + std::to_string(samplers_.firstHandle(*access.uniform) + access.leaf) +
               access.leafShift + ")";
    if (!type.holdsSamplers)
        return type.componentCount > 0 ? access.text : text_.constant(type);
    std::vector<std::string> parts;
    Access part = access;
    for (int i = 0; i < memberCount(type); ++i) {
        const TypePtr member = memberType(type, i);
        part.text = access.text + ShaderText::member(type, i);
        parts.push_back(withHandles(part, *member));
        part.leaf += member->leafCount;
    }
    return text_.construct(type, parts);
}

std::string CodeWriter::assignment(Expr target, const std::string& value) {
    const Access place = access(target);
    const Type& type = *target->type;
    if (!place.isInMatrix || isFloating(type.scalar))
        return "(" + place.text + " = " + value + ")";
    const std::string stored = text_.construct(*withScalar(type, ScalarKind::Float), {value});
    return text_.construct(type, {place.text + " = " + stored});
}

std::vector<std::string> CodeWriter::values(const Exprs& expressions, std::size_t first) {
    std::vector<std::string> texts;
    for (std::size_t i = first; i < expressions.size(); ++i)
        texts.push_back(bare(expressions[i], value(expressions[i])));
    return texts;
}

std::string CodeWriter::value(Expr expression) {
    std::string text = compose(*expression);
    work_ += long(text.size());
    if (work_ > mostWork)
        throw CompileError(program_.where, "the program is too large");
    return text;
}

std::string CodeWriter::compose(const Expression& expression) {
    const Exprs& operands = expression.operands;
    switch (expression.operation) {
    case Operation::Constant:
        return text_.constant(*expression.type, expression.numbers.data());
    case Operation::BuiltIn:
        return expression.text;
    case Operation::Construct:
        return construct(expression);
    case Operation::Unary:
        return unary(expression);
    case Operation::Binary:
        return binary(expression);
    case Operation::Product:
        // Matrices are stored transposed, which turns every product round.
        return "(" + value(operands[1]) + " * " + value(operands[0]) + ")";
    case Operation::Select:
        return "(" + value(operands[0]) + " ? " + value(operands[1]) + " : " + value(operands[2]) +
               ")";
    case Operation::Assign:
        return assignment(operands[0], values(operands, 1)[0]);
    case Operation::Sequence:
        return "(" + commaSeparated(values(operands)) + ")";
    case Operation::Call:
        return call(expression);
    case Operation::Lookup:
        return lookUp(expression);
    default:
        return read(access(&expression), *expression.type);
    }
}

std::string CodeWriter::construct(const Expression& expression) {
    const Exprs& operands = expression.operands;
    if (operands.size() == 1 && text_.type(*operands[0]->type) == text_.type(*expression.type))
        return value(operands[0]);
    return text_.construct(*expression.type, values(operands));
}

std::string CodeWriter::unary(const Expression& expression) {
    if (expression.text == "~")
        text_.require(GlslVersion::Integers);
    const std::string operand = value(expression.operands[0]);
    if (expression.text == "!" && !isSingle(*expression.type))
        return "not(" + operand + ")";
    return "(" + expression.text + operand + ")";
}

std::string CodeWriter::binary(const Expression& expression) {
    const std::string function = comparisonFunction(expression.text);
    if (!function.empty() && !isSingle(*expression.type))
        return function + "(" + commaSeparated(values(expression.operands)) + ")";
    if (isOneOf(expression.text, {"&", "|", "^", "<<", ">>"}))
        text_.require(GlslVersion::Integers);
    const std::string left = value(expression.operands[0]);
    return "(" + left + " " + expression.text + " " + value(expression.operands[1]) + ")";
}

std::string CodeWriter::lookUp(const Expression& expression) {
    const std::vector<std::string> arguments = values(expression.operands, 1);
    if (const auto sampler = fixedUniform(expression.operands[0]))
        return samplers_.lookUp(expression, *sampler->uniform, sampler->leaf, arguments);
    return samplers_.lookUpByHandle(expression, value(expression.operands[0]), arguments);
}

std::string CodeWriter::call(const Expression& expression) {
    const Function& function = *expression.function;
    if (!function.native.empty()) {
        prepareNative(function.native, text_);
        return function.native + "(" + commaSeparated(values(expression.operands)) + ")";
    }

    Scope callee;
    std::string aliases;
    std::vector<std::string> arguments;
    for (std::size_t i = 0; i < function.parameters.size(); ++i) {
        const Variable* parameter = function.parameters[i];
        Expr argument = expression.operands[i];
        const bool mayAlias =
            !parameter->type->isNumeric() && !parameter->isWritten && !parameter->isOut;
        if (const auto uniform = mayAlias ? fixedUniform(argument) : std::nullopt) {
            callee.aliases.emplace(parameter, *uniform);
            aliases += std::to_string(i) + uniform->text + ",";
        } else {
            arguments.push_back(bare(argument, value(argument)));
        }
    }
    const auto [entry, isNew] = written_.try_emplace(
        {&function, aliases}, ShaderText::name('f', int(written_.size()), function.name));
    if (isNew)
        define(function, entry->second, std::move(callee));
    return entry->second + "(" + commaSeparated(arguments) + ")";
}

void CodeWriter::define(const Function& function, const std::string& name, Scope scope) {
    Scope outer = std::exchange(scope_, std::move(scope));
    // An `out` keeps what the function leaves unwritten, which GLSL's would not.
    std::vector<std::string> parameters;
    for (const Variable* parameter : function.parameters)
        if (!scope_.aliases.count(parameter))
            parameters.push_back((parameter->isOut ? "inout " : "") + text_.type(*parameter->type) +
                                 " " + ShaderText::name(*parameter));
    const std::string body = block(function.body, tab);
    text_.functions += text_.type(*function.result) + " " + name + "(" +
                       commaSeparated(parameters) + ") {\n" + locals(function) + body + "}\n";
    scope_ = std::move(outer);
}

std::string CodeWriter::locals(const Function& function) {
    std::string text;
    for (const Variable* local : function.locals) {
        const Type& type = *local->type;
        const bool isCleared = type.componentCount + type.partCount <= largestCleared;
        text += tab + text_.type(type) + " " + ShaderText::name(*local) +
                (isCleared ? " = " + text_.constant(type) : "") + ";\n";
    }
    for (const Variable* temporary : scope_.temporaries)
        text += tab + text_.type(*temporary->type) + " " + ShaderText::name(*temporary) + ";\n";
    return text;
}

std::string CodeWriter::block(const std::vector<Statement>& statements, const std::string& indent) {
    std::string text;
    for (const Statement& each : statements)
        text += statement(each, indent);
    return text;
}

std::string CodeWriter::effects(Expr expression, const std::string& indent) {
    if (expression->operation != Operation::Sequence)
        return expression->operands.empty() && expression->operation != Operation::Call
                   ? ""
                   : indent + bare(expression, value(expression)) + ";\n";
    std::string text;
    for (Expr step : expression->operands)
        text += effects(step, indent);
    return text;
}

std::string CodeWriter::statement(const Statement& statement, const std::string& indent) {
    if (statement.action == Action::Evaluate)
        return effects(statement.expression, indent);
    const auto optional = [&](Expr each) { return each ? bare(each, value(each)) : ""; };
    const auto braced = [&](const std::vector<Statement>& body, const std::string& end = "") {
        return "{\n" + block(body, indent + tab) + end + indent + "}";
    };
    const std::string expression = optional(statement.expression);
    switch (statement.action) {
    case Action::If:
        return indent + "if (" + expression + ") " + braced(statement.body) +
               (statement.otherwise.empty() ? "" : " else " + braced(statement.otherwise)) + "\n";
    case Action::While:
        return indent + "for (; " + expression + "; " + optional(statement.step) + ") " +
               braced(statement.body) + "\n";
    case Action::DoWhile:
        return indent + "do " + braced(statement.body) + " while (" + expression + ");\n";
    case Action::Switch:
        text_.require(GlslVersion::Integers);
        // GLSL wants a statement after the last label.
        return indent + "switch (" + expression + ") " +
               braced(statement.body, statement.body.empty() ? "" : indent + tab + "break;\n") +
               "\n";
    case Action::Case:
        return indent + (statement.expression ? "case " + expression : "default") + ":\n";
    case Action::Break:
        return indent + "break;\n";
    case Action::Continue:
        return indent + "continue;\n";
    case Action::Discard:
        return indent + "discard;\n";
    default:
        return indent + (statement.expression ? "return " + expression : "return") + ";\n";
    }
}

} // namespace kestrane::cg::language
