#pragma once

#include <memory>
#include <string>
#include <vector>

namespace kestrane::cg::language {

enum class TypeKind { Void, Scalar, Vector, Matrix, Array, Struct, String, Texture, Sampler };

/// What a scalar, vector or matrix is made of. Arithmetic promotes towards the later ones.
enum class ScalarKind { Bool, Int, UInt, Fixed, Half, Float };

/// `Any` is the plain `sampler`, whose target follows from the lookups made with it.
enum class SamplerKind {
    Any,
    Texture1D,
    Texture2D,
    Texture3D,
    Rectangle,
    Cube,
    Array1D,
    Array2D,
    CubeArray,
    Buffer
};

struct Type;

/// Types never change, and may outlive the effect that declared them.
using TypePtr = std::shared_ptr<const Type>;

struct Field {
    std::string name;
    std::string semantic;
    TypePtr type;
};

/// A type of the effect language.
///
/// A leaf is whatever is neither an array nor a struct. The leaves of a value are numbered depth
/// first. Its components are the numbers of those leaves in the same order, matrices row by row;
/// a string, a texture and a sampler have none.
struct Type {
    TypeKind kind = TypeKind::Void;
    ScalarKind scalar = ScalarKind::Float;
    SamplerKind sampler = SamplerKind::Any;
    int rows = 0;    ///< 1 for a scalar or a vector; 0 for what is not numeric.
    int columns = 0; ///< 1 for a scalar; 0 for what is not numeric.

    TypePtr element; ///< Of an array.
    int length = 0;  ///< Of an array; 0 when it is unsized.

    std::string name; ///< As the language spells it: "float4x4", "LightData", "float3[2]".
    std::vector<Field> fields;

    int leafCount = 0;
    int componentCount = 0;
    int partCount = 1; ///< Itself and all that it holds, at every level.
    int depth = 0;     ///< How deeply arrays and structs nest.
    bool holdsSamplers = false;

    bool isNumeric() const { return rows > 0; }
    bool isLeaf() const { return kind != TypeKind::Array && kind != TypeKind::Struct; }
};

TypePtr voidType();
TypePtr stringType();
TypePtr textureType();
TypePtr samplerType(SamplerKind kind);
TypePtr scalarType(ScalarKind scalar);

/// Sizes run from 1 to 4.
TypePtr vectorType(ScalarKind scalar, int size);
TypePtr matrixType(ScalarKind scalar, int rows, int columns);

TypePtr arrayType(TypePtr element, int length);
TypePtr structType(std::string name, std::vector<Field> fields);

/// The built-in type with this name, or null.
TypePtr builtInType(const std::string& name);

/// Whether the two are declared alike, even in different effects. Semantics are not compared.
bool sameType(const Type& a, const Type& b);

} // namespace kestrane::cg::language
