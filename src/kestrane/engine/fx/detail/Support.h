#pragma once

#include <kestrane/cg/cg.h>

#include <optional>
#include <string>
#include <vector>

namespace kestrane::engine::fx::detail {

/// The annotation by which an effect marks the textures that are its render targets.
inline constexpr char renderTargetMark[] = "KestraneRenderTarget";

/// The annotation that holds the script of an effect, a technique or a pass.
inline constexpr char scriptAnnotation[] = "Script";

/// Writes to the effect manager's log, so that thousands of materials need no logger each.
void log(const std::string& message);

/// Forgets the errors of earlier Cg calls, so that a check speaks only of those that follow.
void discardCgErrors();

/// In the order of their declaration.
std::vector<cg::CGparameter> parametersOf(cg::CGeffect effect);
std::vector<cg::CGannotation> annotationsOf(cg::CGparameter parameter);

/// Nothing for a null annotation, or one that holds no string.
std::optional<std::string> textOf(cg::CGannotation annotation);

/// The name of the texture parameter that a sampler's states name; empty if they name none.
std::string textureNameOf(cg::CGparameter sampler);

/// Gives a sampler a texture and, if the sampler is 1D, 2D or a cube, the texture its states.
void setUpSampler(cg::CGparameter sampler, unsigned texture);

} // namespace kestrane::engine::fx::detail
