#pragma once

#include <kestrane/cg/runtime/detail/GLState.h>

namespace kestrane::cg::runtime {

class Effect;
class Parameter;

/// The query of the texture that is bound to a target, as GL_TEXTURE_BINDING_2D for GL_TEXTURE_2D.
GLenum bindingOf(GLenum target);

/// Where a state such as Texture2D[0] finds its texture: in the sampler that it names, or in the
/// samplers whose `Texture` is the texture parameter that it names.
class TextureSource {
public:
    TextureSource(const Effect& effect, const language::StateAssignment& assignment);

    /// Whether the value names a sampler or a texture parameter.
    bool isUsable() const { return !samplers_.empty() || texture_; }

    /// The texture's GL name, the sampler object that holds the sampler's states (0 where the
    /// texture's own hold) and the sampler's target. Kept, where no texture is set yet.
    Values values() const;

    /// Whether values() differs from what it gave when last asked through this.
    bool changed();

private:
    const Parameter* texture_ = nullptr;
    std::vector<const Parameter*> samplers_;
    Values last_{};
};

} // namespace kestrane::cg::runtime
