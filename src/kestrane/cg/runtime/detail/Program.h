#pragma once

#include <kestrane/cg/runtime/detail/GLProgram.h>
#include <kestrane/cg/runtime/detail/Leaf.h>

namespace kestrane::cg::runtime {

class Effect;
class SamplerStates;

/// The programs of a pass, linked and tied to the effect's parameters.
///
/// GLSL fixes in the source which samplers compare depths, while an effect leaves that to the
/// textures. So there is a variant for each set of comparing textures, built when it is first met.
class Program {
public:
    /// Builds the variant in which nothing compares. `place` begins the driver's complaints.
    Program(Effect& effect, const language::Programs& programs, std::string place);

    /// Lines for the listing; empty if the program is usable.
    const std::string& error() const { return error_; }

    bool writesPointSize() const { return writesPointSize_; }
    /// Its vertices go through the fixed function, or it reads GL's model-view matrix.
    bool usesModelView() const { return usesModelView_; }
    int patchVertices() const { return patchVertices_; }

    /// Whether a uniform or a sampler of any variant may read one of `count` leaves from `first`.
    bool reads(const Leaf* first, int count) const;

    /// Binds the textures, makes the variant for them current and brings its uniforms up to date.
    void use();

    /// False when the caller has put a program of its own in its place.
    bool isInUse() const { return current_ && current_->program.name() == currentProgram(); }

    /// Uploads what has changed to the variant that use() made current, even while the caller has
    /// a program of its own in use, where GL can; where it cannot, only while the variant is in
    /// use.
    void uploadUniforms();

    /// Unbinds the sampler objects that use() bound, which would override the textures' own
    /// states for whoever binds a texture to those units next.
    void releaseSamplers() const;

private:
    /// Has a bit for each of `samplers_`.
    using SamplerSet = std::uint64_t;

    struct Sampler {
        language::SamplerUniform declaration;
        const Leaf* leaf; ///< Null for one that reads whatever the caller has bound.
        const SamplerStates* states;
        GLenum target;
        int unit;
    };

    struct Uniform {
        const Leaf* leaf;
        Version uploaded;
        GLint location;
    };

    struct Variant {
        explicit Variant(const language::Glsl& glsl) : program(glsl) {}

        GLProgram program;
        std::vector<Uniform> uniforms;
    };

    Leaf& leafOf(const language::Leaf& leaf) const;
    std::unique_ptr<Variant> link(const language::Glsl& glsl, std::string& error) const;
    void addSamplers(const language::Glsl& glsl, GLuint program);
    void assignUnits();
    void locateUniforms(Variant& variant, const language::Glsl& glsl) const;
    SamplerSet bindTextures() const;
    Variant& variantFor(SamplerSet comparing);
    std::unique_ptr<Variant> buildVariant(SamplerSet comparing) const;

    Effect& effect_;
    const language::Programs programs_;
    const std::string place_;
    std::string error_;
    bool writesPointSize_ = false;
    bool usesModelView_ = true;
    int patchVertices_ = 0;
    std::vector<Sampler> samplers_;
    std::vector<const Leaf*> read_; ///< The leaves that reads() knows of.
    std::unique_ptr<Variant> plain_;
    std::map<SamplerSet, std::unique_ptr<Variant>> comparing_; ///< Null where the build failed.
    Variant* current_ = nullptr;
};

} // namespace kestrane::cg::runtime
