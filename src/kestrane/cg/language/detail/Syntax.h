#pragma once

#include <kestrane/cg/language/detail/CompileError.h>
#include <kestrane/cg/language/detail/Type.h>

#include <optional>
#include <variant>

/// An effect as it is written, before any name is looked up.
namespace kestrane::cg::language::syntax {

struct Node;

struct TypeName {
    std::string name;
    std::vector<Node> sizes; ///< Of arrays, outermost first; `Empty` where none is given.
    bool perVertex = false;  ///< The outermost array is an AttribArray.
};

enum class NodeKind {
    Empty,
    Number,
    String,
    Name,
    Prefix,       ///< text operand
    Postfix,      ///< operand text
    Binary,       ///< Including the comma.
    Assign,       ///< The text is the operator before "=", if any.
    Conditional,  ///< condition, then, else
    Call,         ///< text(operands)
    MethodCall,   ///< first.text(others)
    Construct,    ///< type(operands)
    Cast,         ///< (type)operand
    Member,       ///< operand.text
    Index,        ///< first[second]
    List,         ///< {operands}
    Reference,    ///< <operand>, as the value of a state
    State,        ///< text[second] = first
    SamplerState, ///< The operands are states.
    Compile,      ///< compile text "others" first
    Bound,        ///< operand : text, an argument bound to a semantic, as emitVertex takes them
    Unsupported,  ///< Sound syntax that cannot be compiled; the text says what it is.
};

struct Node {
    NodeKind kind = NodeKind::Empty;
    Location where;
    std::string text;
    std::vector<Node> operands;
    TypeName type;
    double number = 0;
    ScalarKind scalar = ScalarKind::Int;
    int depth = 1;

    bool isEmpty() const { return kind == NodeKind::Empty; }
};

struct Qualifiers {
    bool isStatic = false;
    bool isConst = false;
    bool isUniform = false;
    bool isIn = false;
    bool isOut = false;
    std::string interpolation; ///< As a suffix for the semantic: ".FLAT".
};

/// A variable, parameter, field, annotation or typedef.
struct Declaration {
    Location where;
    Qualifiers qualifiers;
    TypeName type;
    std::string name;
    std::string semantic;
    std::string registerName;
    std::vector<Declaration> annotations;
    Node initialiser;
};

enum class StatementKind {
    Block,
    Declarations,
    Expression,
    If,  ///< The body holds one branch or two.
    For, ///< The body holds the first clause and the loop's own. A `while` is one of these.
    DoWhile,
    Switch,
    Case, ///< Without an expression, `default`.
    Break,
    Continue,
    Discard,
    Return,
};

struct Statement {
    StatementKind kind = StatementKind::Block;
    Location where;
    Node expression;
    Node step;
    std::vector<Declaration> declarations;
    std::vector<Statement> body;
};

struct Function {
    Declaration result; ///< Holds the function's name and semantic as well.
    std::vector<Declaration> parameters;
    std::optional<Statement> body;
    std::vector<std::string> options; ///< The words and attributes before it: "PATCH_3".
};

struct Struct {
    Location where;
    std::string name;
    std::string base;
    bool isInterface = false;
    std::vector<Declaration> fields;
    std::vector<Function> methods;
};

struct Typedef {
    Declaration declaration;
};

struct Pass {
    std::string name;
    std::vector<Declaration> annotations;
    std::vector<Node> states;
};

struct Technique {
    std::string name;
    std::vector<Declaration> annotations;
    std::vector<Pass> passes;
};

struct Unit {
    std::vector<std::variant<Struct, Typedef, Declaration>> declarations; ///< In order.
    std::vector<Function> functions;
    std::vector<Technique> techniques;
};

} // namespace kestrane::cg::language::syntax
