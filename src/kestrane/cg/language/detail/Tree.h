#pragma once

#include <kestrane/cg/language/detail/CompileError.h>
#include <kestrane/cg/language/detail/Effect.h>

#include <deque>
#include <set>

// The checked form of an effect's code. It is a far smaller language than the one written: every
// conversion is spelt out, and whatever GLSL lacks is put in terms of what it has. The evaluator
// and the GLSL writer both work from it, and so agree on what the code means.

namespace kestrane::cg::language {

struct Function;
struct Variable;

using Expr = const Expression*;
using Exprs = std::vector<Expr>;

struct ByDeclarationOrder {
    bool operator()(const Variable* a, const Variable* b) const;
};

/// What a piece of code needs and does, counting all that it calls.
struct Usage {
    std::set<const Variable*, ByDeclarationOrder> globals;
    bool hasEffects = false;                   ///< Writes a global, or discards.
    std::optional<CompileError> needsFragment; ///< The fault, should it run in another stage.
    std::optional<CompileError> needsGeometry; ///< The same, for emitting vertices.
    std::set<std::string> warnings;            ///< Lines for the listing.
    long size = 0;                             ///< Of the code, with every call inlined.
    int depth = 0;                             ///< Of the recursion that a walk over it takes.
    int loops = 0;                             ///< How deep loops nest in it.
};

enum class Storage { Temporary, Local, Static, Uniform };

struct Variable {
    int id = 0;
    std::string name;
    TypePtr type;
    Storage storage = Storage::Local;
    bool isConst = false;
    bool isOut = false; ///< Of a function's parameter: its value is copied back.
    bool isRead = false;
    bool isWritten = false;

    Expr initialiser = nullptr; ///< Of a static. Without one it starts as zero.
    Usage usage;                ///< Of the initialiser.

    int parameter = -1;      ///< Of a uniform: its place in Effect::parameters.
    std::optional<int> unit; ///< Of a uniform sampler.

    bool isGlobal() const { return storage == Storage::Static || storage == Storage::Uniform; }
};

inline bool ByDeclarationOrder::operator()(const Variable* a, const Variable* b) const {
    return a->id < b->id;
}

enum class Operation {
    Constant, ///< `numbers`, or for a string `text`.
    Variable,
    BuiltIn,   ///< The GLSL variable `text`.
    Field,     ///< Number components[0] of the operand.
    Index,     ///< An element, a row or a component.
    Swizzle,   ///< `components` of a vector, or of a matrix that is cheap to name again.
    Construct, ///< From members; or from scalars and vectors, converted; or one scalar, smeared.
    Unary,     ///< `text` on a scalar or a vector.
    Binary,    ///< `text` on two scalars or vectors of one type; && and || on scalars only.
    Product,   ///< Of linear algebra, with floats. At least one operand is a matrix, 2x2 or more.
    Select,    ///< A scalar condition, then, else.
    Assign,    ///< Never to a swizzle of a matrix.
    Sequence,  ///< All in order; the last gives the value.
    Call,
    Lookup, ///< Of a texture; see LookupMode.
};

/// What a lookup's operands are. An offset in texels, a constant, may follow them.
enum class LookupMode {
    Plain,     ///< Sampler, coordinates, depth to compare with.
    Bias,      ///< Those, and the bias of the level.
    Lod,       ///< Those, and the level.
    Gradients, ///< Those, and the derivatives of the coordinates along x and along y.
    Fetch,     ///< Sampler, whole coordinates of a texel, level.
    Size       ///< Sampler, level. It gives an int3.
};

struct Expression {
    Operation operation = Operation::Constant;
    TypePtr type;
    Exprs operands;
    std::string text;
    std::vector<double> numbers;
    std::vector<int> components;
    Variable* variable = nullptr;
    const Function* function = nullptr;
    SamplerKind target = SamplerKind::Any;
    LookupMode mode = LookupMode::Plain;
    bool hasEffects = false;
    int depth = 1;
    long size = 1;

    bool isConstant() const { return operation == Operation::Constant; }

    /// Whether it names a part of its first operand.
    bool isPart() const {
        return operation == Operation::Field || operation == Operation::Index ||
               operation == Operation::Swizzle;
    }
};

enum class Action { Evaluate, If, While, DoWhile, Switch, Case, Break, Continue, Discard, Return };

struct Statement {
    Action action = Action::Evaluate;
    Expr expression = nullptr; ///< Null in `default`, in a bare `return` and in an endless loop.
    Expr step = nullptr;
    std::vector<Statement> body;
    std::vector<Statement> otherwise;
};

/// A function, for one set of parameter types. Nothing is recursive.
struct Function {
    std::string name;
    std::string native; ///< The GLSL function that does the same, if any.
    TypePtr result;
    std::vector<Variable*> parameters;
    std::vector<Variable*> locals; ///< From all its blocks. They start as zero.
    std::vector<Statement> body;
    bool hasBody = false;
    bool isOutside = false; ///< Holds code outside any function, which no program is made of.
    Usage usage;
};

/// One register's worth of a program's input or output.
struct Varying {
    std::string semantic; ///< In capitals, without its number, and with aliases resolved.
    int index = 0;
    std::string interpolation; ///< A GLSL qualifier, or empty.
    int vertex = -1;           ///< Of the patch, where the input is an AttribArray.
    Expr place = nullptr;      ///< A scalar or a vector.
};

inline constexpr int verticesOfTriangle = 3;
inline constexpr int verticesOfQuad = 4;

struct PatchLayout {
    std::optional<int> inputSize;
    std::optional<int> outputSize;
    std::string domain; ///< This and the others are GLSL's words, or empty when not given.
    std::string spacing;
    std::string order;
    bool pointMode = false;
};

/// What a geometry program takes in and hands on, in GLSL's words.
struct GeometryLayout {
    std::string input;  ///< Empty until an AttribArray or a word settles it: then triangles.
    std::string output; ///< Empty when not given: the strip that suits the input.
    std::optional<int> mostVertices;
};

struct Program {
    Location where;
    std::string error;    ///< When it is not empty, the rest means nothing.
    std::string warnings; ///< Lines for the listing.
    Function main;        ///< Calls the entry function. Its locals hold the varyings.
    std::vector<Varying> inputs;
    std::vector<Varying> outputs;
    PatchLayout patch;
    GeometryLayout geometry;
    bool isPositionInvariant = false;
};

/// Owns the code of an effect.
struct Module {
    std::deque<Expression> expressions;
    std::deque<Variable> variables;
    std::deque<Function> functions;
    std::deque<Program> programs;
};

inline bool isFloating(ScalarKind scalar) {
    return scalar >= ScalarKind::Fixed;
}

inline bool isSingle(const Type& type) {
    return type.isNumeric() && type.componentCount == 1;
}

/// A scalar for a size of 1.
inline TypePtr vectorOrScalar(ScalarKind scalar, int size) {
    return size == 1 ? scalarType(scalar) : vectorType(scalar, size);
}

/// The numeric type of the same shape, made of `scalar`.
inline TypePtr withScalar(const Type& shape, ScalarKind scalar) {
    return shape.kind == TypeKind::Matrix ? matrixType(scalar, shape.rows, shape.columns)
                                          : vectorOrScalar(scalar, shape.columns);
}

/// How many fields, elements, rows or components a value has.
inline int memberCount(const Type& type) {
    switch (type.kind) {
    case TypeKind::Struct:
        return int(type.fields.size());
    case TypeKind::Array:
        return type.length;
    case TypeKind::Matrix:
        return type.rows;
    default:
        return type.columns;
    }
}

inline TypePtr memberType(const Type& type, int member) {
    switch (type.kind) {
    case TypeKind::Struct:
        return type.fields[member].type;
    case TypeKind::Array:
        return type.element;
    case TypeKind::Matrix:
        return vectorOrScalar(type.scalar, type.columns);
    default:
        return scalarType(type.scalar);
    }
}

/// How many leaves or components, by `count`, come before a member.
inline int memberOffset(const Type& type, int member, int Type::*count) {
    if (type.kind != TypeKind::Struct)
        return member * (*memberType(type, 0)).*count;
    int offset = 0;
    for (int i = 0; i < member; ++i)
        offset += (*type.fields[i].type).*count;
    return offset;
}

} // namespace kestrane::cg::language
