#pragma once

#include <kestrane/cg/language/detail/Effect.h>

#include <set>
#include <tuple>

namespace kestrane::cg::language {

/// One leaf of one of an effect's parameters; see Type.
struct Leaf {
    int parameter = -1;
    int index = 0;

    bool operator<(const Leaf& other) const {
        return std::tie(parameter, index) < std::tie(other.parameter, other.index);
    }
};

/// A GLSL uniform that takes the value of a numeric leaf.
///
/// Bool and Int go up with glUniform*iv, UInt with glUniform*uiv and the rest with glUniform*fv.
/// Matrices always go up as floats. One of R rows and C columns is a GLSL matRxC, so its components
/// go up row by row, untransposed, with glUniformMatrixRxCfv; if R or C is 1, it is a vector.
struct Uniform {
    std::string name; ///< For glGetUniformLocation, which may find that it was optimised away.
    Leaf leaf;
    TypePtr type;
};

/// A GLSL sampler uniform.
struct SamplerUniform {
    std::string name; ///< For glGetUniformLocation, which may find that it was optimised away.

    /// Its parameter is -1 for a sampler of an entry function that was given no argument. That
    /// one reads whatever is bound to `unit`.
    Leaf leaf;
    SamplerKind target = SamplerKind::Texture2D; ///< Never `Any`.
    std::optional<int> unit;                     ///< From TEXUNITn or register(sn).
};

/// A vertex input that has no fixed-function array, for glBindAttribLocation.
struct Attribute {
    std::string name;
    int location = 0;
};

/// The shaders of one GL program. The arguments of `compile` are worked out inside them, and GL's
/// own matrices are read from its built-in uniforms, so the tables hold parameters only.
struct Glsl {
    std::string error; ///< For the listing; when it is not empty, the rest is.
    std::array<std::string, stageCount> sources; ///< By Stage; empty where there is no program.
    std::vector<Uniform> uniforms;
    std::vector<SamplerUniform> samplers;
    std::vector<Attribute> attributes;
    bool writesPointSize = false; ///< Wants GL_VERTEX_PROGRAM_POINT_SIZE.
    int patchVertices = 0;        ///< The size of the input patch, if the programs name one.
};

/// Translates programs of one effect that are to run together.
///
/// `comparing` holds the samplers whose textures have depth comparison on. It changes the sources
/// only: the tables are the same for every variant.
Glsl writeGlsl(const Programs& programs, const std::set<Leaf>& comparing = {});

} // namespace kestrane::cg::language
