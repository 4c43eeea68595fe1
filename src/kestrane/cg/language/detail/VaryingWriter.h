#pragma once

#include <kestrane/cg/language/detail/CodeWriter.h>

namespace kestrane::cg::language {

/// Connects the inputs and outputs of one stage to its neighbours, by semantic.
///
/// A program without a neighbour meets the fixed functions through GL's built-in varyings. Colours
/// always use those, to be clamped and flat-shaded. Throws CompileError.
class VaryingWriter {
public:
    VaryingWriter(const Programs& programs, Stage stage, ShaderText& text, CodeWriter& code,
                  Glsl& glsl);

    /// The lines that begin and end `main`.
    std::string readInputs();
    std::string writeOutputs();

    /// Declares the varyings, once the shader's version is settled.
    void finish();

    /// How many components of output a vertex has, by what writeOutputs() wrote.
    int writtenComponents() const;

private:
    /// Something of GLSL's that can be read or written.
    struct Register {
        std::string text;
        int size = 4;
        ScalarKind scalar = ScalarKind::Float;
    };

    struct Declaration {
        bool isInput;
        std::string qualifier;
        std::string rest;
    };

    [[noreturn]] void refuse(const Varying& varying, const std::string& role) const;
    std::string resized(const Register& from, int size, ScalarKind scalar);

    Register source(const Varying& input);
    Register rasteriserInput(const Varying& input) const;
    Register vertexInput(const Varying& input);
    std::optional<Register> systemInput(const Varying& input);
    Register fragmentOutput(const Varying& output) const;
    std::optional<Register> builtInOutput(const Varying& output);
    std::optional<Register> namedOutput(const Varying& output);
    Register declare(const Varying& output, const Varying& input, Stage reader, bool isInput);
    std::string writeLevels();
    void count(const Register& target);

    const Program& program_;
    const Program* previous_ = nullptr;
    const Program* next_ = nullptr;
    Stage stage_;
    Stage nextStage_ = Stage::Fragment;
    ShaderText& text_;
    CodeWriter& code_;
    Glsl& glsl_;
    std::map<std::string, Declaration> declarations_;
    std::map<std::string, int> components_; ///< Of each output written, by its name.
};

} // namespace kestrane::cg::language
