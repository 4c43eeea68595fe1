#pragma once

#include <kestrane/cg/cg.h>
#include <kestrane/cg/runtime/detail/Handle.h>
#include <kestrane/cg/runtime/detail/StateSyntax.h>

#include <array>
#include <list>
#include <unordered_map>
#include <vector>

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

/// Owns a GL sampler object, which it makes in the GL context that is current when it is first
/// asked for.
class GLSampler {
public:
    GLSampler() = default;

    /// Deletes the sampler only if its GL context is current: in another, the name is another's.
    ~GLSampler();

    GLSampler(const GLSampler&) = delete;
    GLSampler& operator=(const GLSampler&) = delete;

    /// 0 until make() has been called.
    GLuint name() const { return name_; }
    GLuint make();

private:
    std::string label() const;

    GLuint name_ = 0;
};

/// The states that the samplers of a context have written into textures, and those that the
/// textures' owners had given them before. A sampler takes the states that it does not name from
/// the owner, never from another sampler of the same texture that was set up earlier.
///
/// A state that the owner sets to the very value that a sampler wrote last cannot be told from
/// that sampler's, and is taken for it.
class TextureOwnStates {
public:
    using Value = std::array<GLfloat, 4>;

    /// Puts back into the texture bound to `target` the owner's states in place of those that
    /// samplers wrote, wherever the owner has not changed them since, and notes the owner's.
    void restore(GLenum target);

    /// Notes the states of the texture bound to `target`, which a sampler has just set.
    void noteWritten(GLenum target);

private:
    struct Written {
        Value value;
        Value owners;
    };
    using States = std::vector<std::pair<GLenum, Written>>;

    /// By GL texture name.
    std::unordered_map<GLuint, States> textures_;
};

/// What a program binds for a sampler.
struct BoundSampler {
    GLuint sampler; ///< 0 where the texture's own states hold.
    GLint compareMode;
};

/// A sampler_state block.
///
/// Samplers of one texture may differ, so each has a GL sampler object of its own. It takes the
/// states of the block, and the others from the texture's owner, whichever sampler of the texture
/// was set up before it.
class SamplerStates {
public:
    SamplerStates(Effect& effect, const std::vector<language::StateAssignment>& block);

    const std::list<SamplerAssignment>& assignments() const { return assignments_; }

    /// The first fault, as a line for the listing; empty if there is none.
    std::string fault() const;

    /// Sets the states of the texture that is bound to `target`, and of the sampler's own object.
    /// The states that the block does not name are the texture owner's.
    void apply(GLenum target, TextureOwnStates& ownStates);

    /// For the texture that is bound to `target`. A texture's owner may switch its comparison on
    /// at any time; unless the block names one, the sampler follows.
    BoundSampler follow(GLenum target) const;

    /// 0 until the states have been applied.
    GLuint samplerName() const { return sampler_.name(); }

private:
    std::list<SamplerAssignment> assignments_;
    bool namesComparison_ = false;
    GLSampler sampler_;
    mutable GLint compareMode_ = GL_NONE;
    mutable GLint compareFunction_ = GL_LEQUAL;
};

} // namespace kestrane::cg::runtime
