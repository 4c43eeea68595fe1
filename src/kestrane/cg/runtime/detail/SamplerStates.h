#pragma once

#include <kestrane/cg/cg.h>
#include <kestrane/cg/runtime/detail/Handle.h>
#include <kestrane/cg/runtime/detail/StateSyntax.h>

#include <list>

namespace kestrane::cg::runtime {

class Effect;

/// A state that a sampler_state block may set.
struct SamplerState {
    StateSyntax syntax;
    GLenum parameter; ///< For glTexParameter; 0 for the states that are not one of GL's.
};

/// In any letter case; null if there is no such state.
const SamplerState* findSamplerState(std::string_view name);

GLenum textureTarget(language::SamplerKind sampler);

/// The target that the images of a texture are queried with: one face, for a cube.
GLenum imageTarget(GLenum target);

/// One line of a sampler_state block.
struct SamplerAssignment : Handled<SamplerAssignment, CGstateassignment> {
    SamplerAssignment(Effect& effect, const language::StateAssignment& source);

    /// The texture parameter that a "Texture" state names, or null.
    CGparameter texture() const;

    Effect& effect;
    const language::StateAssignment& source;
    const SamplerState* const state; ///< Null if it is not known.
    const std::string name;
    const SamplerAssignment* next = nullptr;
};

/// A sampler_state block.
class SamplerStates {
public:
    SamplerStates(Effect& effect, const std::vector<language::StateAssignment>& block);

    const std::list<SamplerAssignment>& assignments() const { return assignments_; }

    /// The first fault, as a line for the listing; empty if there is none.
    std::string fault() const;

    /// Sets the states of the texture that is bound to `target`.
    void apply(GLenum target) const;

private:
    std::list<SamplerAssignment> assignments_;
};

} // namespace kestrane::cg::runtime
