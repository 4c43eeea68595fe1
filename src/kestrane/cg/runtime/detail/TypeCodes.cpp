#include <kestrane/cg/runtime/detail/TypeCodes.h>

#include <algorithm>
#include <map>

namespace kestrane::cg::runtime {

using language::SamplerKind;
using language::ScalarKind;
using language::Type;
using language::TypeKind;
using language::TypePtr;

namespace {

constexpr int firstNumericCode = 2048;
constexpr int firstUserCode = 4096;
constexpr int maxSize = 4;

/// A scalar has neither rows nor columns here, and a vector no rows.
constexpr int computedCode(ScalarKind scalar, int rows, int columns) {
    constexpr int sizes = maxSize + 1;
    return firstNumericCode + (static_cast<int>(scalar) * sizes + rows) * sizes + columns;
}

CGtype numericCode(ScalarKind scalar, int rows, int columns) {
    switch (const int code = computedCode(scalar, rows, columns)) {
    case computedCode(ScalarKind::Bool, 0, 0):
        return CG_BOOL;
    case computedCode(ScalarKind::Int, 0, 0):
        return CG_INT;
    case computedCode(ScalarKind::Int, 0, 2):
        return CG_INT2;
    case computedCode(ScalarKind::Half, 0, 0):
        return CG_HALF;
    case computedCode(ScalarKind::Float, 0, 0):
        return CG_FLOAT;
    case computedCode(ScalarKind::Float, 0, 2):
        return CG_FLOAT2;
    default:
        return static_cast<CGtype>(code);
    }
}

std::map<CGtype, TypePtr> listBuiltInTypes() {
    std::map<CGtype, TypePtr> types;
    const auto add = [&](const TypePtr& type) { types.emplace(codeOf(*type), type); };
    add(language::stringType());
    add(language::textureType());
    for (int sampler = int(SamplerKind::Texture1D); sampler <= int(SamplerKind::Buffer); ++sampler)
        add(language::samplerType(SamplerKind(sampler)));
    for (const auto scalar : {ScalarKind::Bool, ScalarKind::Int, ScalarKind::UInt,
                              ScalarKind::Fixed, ScalarKind::Half, ScalarKind::Float}) {
        add(language::scalarType(scalar));
        for (int columns = 1; columns <= maxSize; ++columns) {
            add(language::vectorType(scalar, columns));
            for (int rows = 1; rows <= maxSize; ++rows)
                add(language::matrixType(scalar, rows, columns));
        }
    }
    return types;
}

} // namespace

CGtype codeOf(const Type& type) {
    switch (type.kind) {
    case TypeKind::Void:
        break;
    case TypeKind::Scalar:
        return numericCode(type.scalar, 0, 0);
    case TypeKind::Vector:
        return numericCode(type.scalar, 0, type.columns);
    case TypeKind::Matrix:
        return numericCode(type.scalar, type.rows, type.columns);
    case TypeKind::Array:
        return CG_ARRAY;
    case TypeKind::Struct:
        return CG_STRUCT;
    case TypeKind::String:
        return CG_STRING;
    case TypeKind::Texture:
        return CG_TEXTURE;
    case TypeKind::Sampler:
        return codeOf(type.sampler);
    }
    return CG_UNKNOWN_TYPE;
}

CGtype codeOf(SamplerKind sampler) {
    switch (sampler) {
    case SamplerKind::Texture1D:
        return CG_SAMPLER1D;
    case SamplerKind::Texture3D:
        return CG_SAMPLER3D;
    case SamplerKind::Rectangle:
        return CG_SAMPLERRECT;
    case SamplerKind::Cube:
        return CG_SAMPLERCUBE;
    case SamplerKind::Array1D:
        return CG_SAMPLER1DARRAY;
    case SamplerKind::Array2D:
        return CG_SAMPLER2DARRAY;
    case SamplerKind::CubeArray:
        return CG_SAMPLERCUBEARRAY;
    case SamplerKind::Buffer:
        return CG_SAMPLERBUF;
    default:
        return CG_SAMPLER2D;
    }
}

CGtype baseCodeOf(const Type& type) {
    return type.isNumeric() ? numericCode(type.scalar, 0, 0) : codeOf(type);
}

TypePtr builtInTypeOf(CGtype code) {
    static const std::map<CGtype, TypePtr> types = listBuiltInTypes();
    const auto found = types.find(code);
    return found == types.end() ? nullptr : found->second;
}

const TypePtr& innermost(const TypePtr& type) {
    return type->kind == TypeKind::Array ? innermost(type->element) : type;
}

CGtype UserTypes::codeOf(const TypePtr& type) {
    if (type->isLeaf())
        return runtime::codeOf(*type);
    auto found = std::find_if(types_.begin(), types_.end(),
                              [&](const TypePtr& known) { return sameType(*known, *type); });
    if (found == types_.end())
        found = types_.insert(found, type);
    return static_cast<CGtype>(firstUserCode + (found - types_.begin()));
}

TypePtr UserTypes::typeOf(CGtype code) const {
    if (code < firstUserCode)
        return builtInTypeOf(code);
    const std::size_t index = code - firstUserCode;
    return index < types_.size() ? types_[index] : nullptr;
}

} // namespace kestrane::cg::runtime

const char* kestrane::cg::cgGetTypeString(CGtype type) {
    if (const language::TypePtr builtIn = runtime::builtInTypeOf(type))
        return builtIn->name.c_str();
    if (type == CG_ARRAY)
        return "array";
    return type == CG_STRUCT || type >= runtime::firstUserCode ? "struct" : "unknown";
}
