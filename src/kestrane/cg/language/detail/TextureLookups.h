#pragma once

#include <kestrane/cg/language/detail/Builder.h>

namespace kestrane::cg::language {

/// A call of tex2D or one of its kin; null if `name` is none of them. Throws CompileError.
Expr textureLookup(Builder& builder, const std::string& name, const Exprs& arguments);

/// What the lookups of a texture of one kind take and give.
struct TextureShape {
    int coordinates = 0; ///< With the layer of an array last.
    bool isArray = false;
    int sizes = 0; ///< The components of its size.
    bool hasLevels = false;
    bool hasOffsets = false;
    bool compares = false; ///< Whether lookups compare with it, when it is a depth texture.

    /// Of the coordinates, those that are not the layer: the size of gradients and offsets.
    int spatial() const { return coordinates - int(isArray); }
};

const TextureShape& shapeOf(SamplerKind target);

/// How many operands a lookup has, the sampler among them but no offset.
int operandCount(LookupMode mode);

inline bool hasOffset(const Expression& lookup) {
    return int(lookup.operands.size()) > operandCount(lookup.mode);
}

} // namespace kestrane::cg::language
