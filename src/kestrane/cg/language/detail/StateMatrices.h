#pragma once

#include <kestrane/cg/language/detail/Builder.h>

namespace kestrane::cg::language {

/// Whether the text begins with "state." or "glstate.", in any letter case.
bool isStatePath(const std::string& text);

/// The matrix of GL's, or the row of one, that a path such as "state.matrix.texture[1].inverse"
/// names. Null if it names none.
Expr stateMatrix(Builder& builder, const std::string& path);

/// The value of the fixed functions' that a path such as "glstate.light[0].diffuse" names: of a
/// light, the light model, a material, a light's product with it, fog, points, texture
/// coordinate generation, a texture environment or a clip plane. Null if it names none.
Expr stateValue(Builder& builder, const std::string& path);

/// The value of a variable of `type` whose semantic is such a path. Throws CompileError.
Expr stateOfSemantic(Builder& builder, const std::string& semantic, const TypePtr& type);

} // namespace kestrane::cg::language
