#pragma once

namespace kestrane::engine::fx::detail {

/// The texts of default.cgfx and surrounding.cgfx, which the build embeds.
extern const char defaultEffectCode[];
extern const char surroundingEffectCode[];

} // namespace kestrane::engine::fx::detail
