#pragma once

// The values that COLLADA gives a light whose elements are left out.

namespace kestrane::collada::lightDefaults {

inline constexpr float constantAttenuation = 1.0f;
inline constexpr float linearAttenuation = 0.0f;
inline constexpr float quadraticAttenuation = 0.0f;
inline constexpr float fallOffAngle = 180.0f;
inline constexpr float fallOffExponent = 0.0f;

} // namespace kestrane::collada::lightDefaults
