#pragma once

/// The IDs under which every effect manager registers its own effects and materials, and the file
/// names by which a data folder can replace their code.
namespace kestrane::engine::fx::builtin {

/// Draws what has no material of its own.
inline constexpr const char* defaultEffect = "defaultEffect";
inline constexpr const char* defaultMaterial = "defaultMaterial";
inline constexpr const char* defaultFile = "default.cgfx";

/// Draws the cube map that surrounds the scene.
inline constexpr const char* surroundingEffect = "surroundingEffect";
inline constexpr const char* surroundingMaterial = "surroundingMaterial";
inline constexpr const char* surroundingFile = "surrounding.cgfx";

} // namespace kestrane::engine::fx::builtin
