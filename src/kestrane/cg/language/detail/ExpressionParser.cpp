#include <kestrane/cg/language/detail/ExpressionParser.h>

#include <kestrane/cg/language/detail/Words.h>

#include <map>

namespace kestrane::cg::language {

using syntax::Node;
using syntax::NodeKind;

namespace {

constexpr int deepestNesting = 200;
constexpr int deepestExpression = 400;
constexpr int additivePrecedence = 9;
constexpr std::size_t longestTypeName = 32; // In tokens.

/// 0 for what is not a binary operator.
int precedenceOf(const Token& token) {
    static const std::map<std::string, int> precedences{
        {"||", 1}, {"&&", 2}, {"|", 3}, {"^", 4},  {"&", 5},  {"==", 6},
        {"!=", 6}, {"<", 7},  {">", 7}, {"<=", 7}, {">=", 7}, {"<<", 8},
        {">>", 8}, {"+", 9},  {"-", 9}, {"*", 10}, {"/", 10}, {"%", 10}};
    const auto found = precedences.find(token.text);
    return token.kind == TokenKind::Symbol && found != precedences.end() ? found->second : 0;
}

bool isSymbol(const Token& token, std::initializer_list<std::string_view> symbols) {
    return token.kind == TokenKind::Symbol && isOneOf(token.text, symbols);
}

bool isPatchTemplate(const std::string& name) {
    return isOneOf(name, {"AttribArray", "InputPatch", "OutputPatch"});
}

/// A braced list would copy the nodes, with all that is below them.
template <typename... Nodes>
std::vector<Node> nodes(Nodes&&... each) {
    std::vector<Node> all;
    (all.push_back(std::move(each)), ...);
    return all;
}

} // namespace

ExpressionParser::ExpressionParser(std::string_view text, std::set<std::string> typeNames)
    : tokens_(tokenise(text)), typeNames_(std::move(typeNames)) {}

const Token& ExpressionParser::peek(std::size_t ahead) const {
    return tokens_[std::min(position_ + ahead, tokens_.size() - 1)];
}

const Token& ExpressionParser::next() {
    const Token& token = peek();
    ++position_;
    return token;
}

bool ExpressionParser::at(std::string_view text, std::size_t ahead) const {
    return peek(ahead).kind != TokenKind::String && peek(ahead).text == text;
}

bool ExpressionParser::atTypeName(std::size_t ahead) const {
    const std::string& name = peek(ahead).text;
    return atWord(ahead) && (builtInType(name) || typeNames_.count(name) || isPatchTemplate(name) ||
                             isOneOf(name, {"unsigned", "signed"}));
}

std::size_t ExpressionParser::skipSizes(std::size_t ahead) const {

    for (int open = 0; (open > 0 || at("[", ahead)) && ahead < longestTypeName; ++ahead)
        open += int(at("[", ahead)) - int(at("]", ahead));
    return ahead;
}

bool ExpressionParser::accept(std::string_view text) {
    if (!at(text))
        return false;
    ++position_;
    return true;
}

bool ExpressionParser::acceptAnyCase(std::string_view word) {
    if (!atWord() || upperCase(peek().text) != word)
        return false;
    ++position_;
    return true;
}

bool ExpressionParser::acceptClosingAngle() {
    if (!isSymbol(peek(), {">=", ">>"}))
        return accept(">");
    tokens_[position_].text.erase(0, 1);
    return true;
}

void ExpressionParser::expect(std::string_view text) {
    if (!(text == ">" ? acceptClosingAngle() : accept(text)))
        expected(inQuotes(std::string(text)));
}

std::string ExpressionParser::word(const std::string& what) {
    if (!atWord() || isOneOf(peek().text, {"if", "else", "for", "while", "do", "return", "break",
                                           "continue", "discard", "struct", "typedef"}))
        expected(what);
    return next().text;
}

void ExpressionParser::expected(const std::string& what) const {
    const bool ended = peek().kind == TokenKind::End;
    throw CompileError(peek().where, "syntax error: expected " + what + " but found " +
                                         (ended ? "the end of the text" : inQuotes(peek().text)));
}

NestingGuard ExpressionParser::nest() {
    return {nesting_, deepestNesting, peek().where};
}

syntax::TypeName ExpressionParser::typeName() {
    const auto nesting = nest();
    syntax::TypeName type;
    if (at("unsigned") || at("signed")) {
        const std::string prefix = next().text == "unsigned" ? "u" : "";
        type.name = prefix + (atTypeName() ? next().text : "int");
    } else {
        type.name = word("a type");
    }
    const std::size_t start = position_;
    if ((isPatchTemplate(type.name) || isOneOf(type.name, {"vector", "matrix"})) && accept("<"))
        type = templateType(type.name);
    else
        type.sizes = arraySizes();
    // Every declarator gets a copy.
    if (position_ - start > longestTypeName)
        throw CompileError(peek().where, "the name of a type is too long");
    return type;
}

syntax::TypeName ExpressionParser::templateType(const std::string& name) {
    syntax::TypeName type = typeName();
    if (isPatchTemplate(name)) {
        type.sizes.insert(type.sizes.begin(), accept(",") ? binary(additivePrecedence) : Node());
        type.perVertex = true;
    } else {
        for (const char* separator = ""; accept(","); separator = "x")
            type.name += separator + next().text;
    }
    expect(">");
    return type;
}

std::vector<Node> ExpressionParser::arraySizes() {
    std::vector<Node> sizes;
    while (accept("[")) {
        sizes.push_back(at("]") ? Node() : assignment());
        expect("]");
    }
    return sizes;
}

std::string ExpressionParser::semantic() {
    std::string text = word("a semantic");
    while (true) {
        if (at(".") && atWord(1)) {
            next();
            text += "." + next().text;
        } else if (at("[") && at("]", 2)) {
            for (int i = 0; i < 3; ++i)
                text += next().text;
        } else {
            return text;
        }
    }
}

Node ExpressionParser::make(NodeKind kind, const Location& where, std::string text,
                            std::vector<Node> operands) const {
    Node node{kind, where, std::move(text), std::move(operands), {}};
    for (const Node& operand : node.operands)
        node.depth = std::max(node.depth, operand.depth + 1);
    if (node.depth > deepestExpression)
        throw CompileError(where, "an expression is nested too deeply");
    return node;
}

Node ExpressionParser::expression() {
    Node left = assignment();
    while (at(",")) {
        const Location where = next().where;
        left = make(NodeKind::Binary, where, ",", nodes(left, assignment()));
    }
    return left;
}

Node ExpressionParser::assignment() {
    const auto nesting = nest();
    Node left = conditional();
    if (!isSymbol(peek(), {"=", "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "<<=", ">>="}))
        return left;
    const Token& token = next();
    return make(NodeKind::Assign, token.where, token.text.substr(0, token.text.size() - 1),
                nodes(left, assignment()));
}

Node ExpressionParser::conditional() {
    Node condition = binary(1);
    if (!at("?"))
        return condition;
    const Location where = next().where;
    Node whenTrue = expression();
    expect(":");
    return make(NodeKind::Conditional, where, "", nodes(condition, whenTrue, assignment()));
}

Node ExpressionParser::binary(int weakest) {
    Node left = unary();
    // A ">" that no operand follows closes a list of annotations.
    while (precedenceOf(peek()) >= weakest && !(at(">") && isSymbol(peek(1), {";", "=", "{"}))) {
        const auto nesting = nest();
        const Token& token = next();
        left = make(NodeKind::Binary, token.where, token.text,
                    nodes(left, binary(precedenceOf(token) + 1)));
    }
    return left;
}

Node ExpressionParser::unary() {
    const bool isCast = atCast();
    if (!isCast && !isSymbol(peek(), {"+", "-", "!", "~", "++", "--"}))
        return postfix(primary());
    const auto nesting = nest();
    const Token& token = next();
    if (!isCast)
        return make(NodeKind::Prefix, token.where, token.text, nodes(unary()));
    accept("const");
    syntax::TypeName type = typeName();
    expect(")");
    Node cast = make(NodeKind::Cast, token.where, "", nodes(unary()));
    cast.type = std::move(type);
    return cast;
}

// Variables may bear the names of types, such as `texture`, so what follows has a say.
bool ExpressionParser::atCast() const {
    if (!at("("))
        return false;
    if (at("const", 1) || at("unsigned", 1))
        return true;
    if (!atTypeName(1))
        return false;
    const std::size_t end = skipSizes(2);
    if (at("<", 2))
        return atTypeName(3) && at(",", 4);
    return at(")", end) && (peek(end + 1).kind != TokenKind::Symbol ||
                            isSymbol(peek(end + 1), {"(", "{", "+", "-", "!", "~", "++", "--"}));
}

Node ExpressionParser::postfix(Node node) {
    while (true) {
        const Location where = peek().where;
        if (accept("[")) {
            node = make(NodeKind::Index, where, "", nodes(node, expression()));
            expect("]");
        } else if (accept(".")) {
            const std::string name = word("a member");
            node = at("(") ? make(NodeKind::MethodCall, where, name, arguments(nodes(node)))
                           : make(NodeKind::Member, where, name, nodes(node));
        } else if (at("++") || at("--")) {
            node = make(NodeKind::Postfix, where, next().text, nodes(node));
        } else {
            return node;
        }
    }
}

Node ExpressionParser::primary() {
    if (peek().kind == TokenKind::Number || peek().kind == TokenKind::String)
        return literal();
    if (at("{"))
        return list();
    if (!accept("("))
        return named();
    Node inner = expression();
    expect(")");
    return inner;
}

Node ExpressionParser::literal() {
    const Token& token = next();
    const bool isString = token.kind == TokenKind::String;
    Node node = make(isString ? NodeKind::String : NodeKind::Number, token.where, token.text);
    node.number = token.number;
    node.scalar = token.scalar;
    while (isString && peek().kind == TokenKind::String)
        node.text += next().text;
    return node;
}

Node ExpressionParser::named() {
    const Location where = peek().where;
    if (atWord(1) && acceptAnyCase("COMPILE"))
        return compile();
    if (at("{", 1) && acceptAnyCase("SAMPLER_STATE"))
        return make(NodeKind::SamplerState, where, "", states());
    if (at("{", 1) && acceptAnyCase("ASM"))
        return assembly();
    if (atTypeName() &&
        (at("(", skipSizes(1)) || at("unsigned") || (at("<", 1) && atTypeName(2) && at(",", 3)))) {
        syntax::TypeName type = typeName();
        Node node = make(NodeKind::Construct, where, "", arguments());
        node.type = std::move(type);
        return node;
    }
    const std::string name = word("an expression");
    return at("(") ? make(NodeKind::Call, where, name, arguments())
                   : make(NodeKind::Name, where, name);
}

Node ExpressionParser::list() {
    const Location where = next().where;
    std::vector<Node> items;
    while (!accept("}")) {
        items.push_back(assignment());
        if (!at("}") && !accept(","))
            expected("\",\" or \"}\"");
    }
    return make(NodeKind::List, where, "", std::move(items));
}

Node ExpressionParser::compile() {
    const Token& profile = next();
    std::vector<Node> operands(1);
    while (peek().kind == TokenKind::String || (atWord() && !at("(", 1))) {
        operands.push_back(make(NodeKind::String, profile.where, next().text));
        accept(",");
    }
    const Location where = peek().where;
    const std::string entry = word("the name of a function");
    operands[0] = make(NodeKind::Call, where, entry, arguments());
    return make(NodeKind::Compile, profile.where, profile.text, std::move(operands));
}

Node ExpressionParser::assembly() {
    const Location where = next().where;
    for (int open = 1; open > 0; next()) {
        if (peek().kind == TokenKind::End)
            expected("\"}\"");
        open += int(at("{")) - int(at("}"));
    }
    return make(NodeKind::Unsupported, where, "assembly code");
}

std::vector<Node> ExpressionParser::arguments(std::vector<Node> operands) {
    expect("(");
    if (accept(")"))
        return operands;
    do {
        operands.push_back(assignment());
        if (accept(":")) {
            const Location where = operands.back().where;
            operands.back() = make(NodeKind::Bound, where, semantic(), nodes(operands.back()));
        }
    } while (accept(","));
    expect(")");
    return operands;
}

std::vector<Node> ExpressionParser::states() {
    expect("{");
    std::vector<Node> all;
    while (!accept("}"))
        if (!accept(";"))
            all.push_back(state());
    return all;
}

Node ExpressionParser::state() {
    const Location where = peek().where;
    const std::string name = word("the name of a state");
    Node index;
    if (accept("[")) {
        index = expression();
        expect("]");
    }
    expect("=");
    Node value;
    if (accept("<")) {
        value = make(NodeKind::Reference, where, "", nodes(binary(additivePrecedence)));
        expect(">");
    } else {
        value = assignment();
    }
    if (!at("}"))
        expect(";");
    return make(NodeKind::State, where, name, nodes(value, index));
}

} // namespace kestrane::cg::language
