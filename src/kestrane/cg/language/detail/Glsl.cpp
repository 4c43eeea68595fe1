#include <kestrane/cg/language/detail/Glsl.h>

#include <kestrane/cg/language/detail/Profiles.h>
#include <kestrane/cg/language/detail/VaryingWriter.h>
#include <kestrane/cg/language/detail/Words.h>

namespace kestrane::cg::language {

namespace {

const Program* programOf(const Programs& programs, Stage stage) {
    return programs[std::size_t(stage)];
}

void checkTessellation(const Programs& programs) {
    const Program* control = programOf(programs, Stage::TessellationControl);
    const Program* evaluation = programOf(programs, Stage::TessellationEvaluation);
    if (control && !evaluation)
        throw CompileError(control->where,
                           "a tessellation control program needs an evaluation program");
    if (evaluation && !programOf(programs, Stage::Vertex))
        throw CompileError(evaluation->where, "tessellation needs a vertex program");
}

void checkGeometry(const Programs& programs) {
    const Program* geometry = programOf(programs, Stage::Geometry);
    if (geometry && !programOf(programs, Stage::Vertex))
        throw CompileError(geometry->where, "a geometry program needs a vertex program");
}

/// The size of what a primitive emits is bounded by what every GL with geometry shaders allows.
std::string layoutOf(const GeometryLayout& geometry, int components) {
    constexpr int mostVertices = 256;
    constexpr int mostComponents = 1024;
    const std::string input = geometry.input.empty() ? "triangles" : geometry.input;
    std::string output = geometry.output;
    if (output.empty())
        output = input == "points"            ? "points"
                 : startsWith(input, "lines") ? "line_strip"
                                              : "triangle_strip";
    const int budget = std::min(mostVertices, mostComponents / std::max(components, 1));
    const int vertices = std::clamp(geometry.mostVertices.value_or(budget), 1, budget);
    return "layout(" + input + ") in;\nlayout(" + output +
           ", max_vertices = " + std::to_string(vertices) + ") out;\n";
}

std::string layoutOf(const PatchLayout& patch, Stage stage) {
    if (stage == Stage::TessellationControl)
        return "layout(vertices = " + std::to_string(*patch.outputSize) + ") out;\n";
    std::vector<std::string> words{patch.domain.empty() ? "triangles" : patch.domain};
    for (const std::string& word :
         {patch.spacing, patch.order, std::string(patch.pointMode ? "point_mode" : "")})
        if (!word.empty())
            words.push_back(word);
    return "layout(" + commaSeparated(words) + ") in;\n";
}

std::string writeStage(const Programs& programs, Stage stage, const std::set<Leaf>& comparing,
                       std::map<std::string, std::string>& structNames, Glsl& glsl) {
    const Program& program = *programOf(programs, stage);
    ShaderText text(structNames);
    SamplerWriter samplers(text, stage, comparing, glsl);
    CodeWriter code(program, text, samplers, glsl);
    VaryingWriter varyings(programs, stage, text, code, glsl);
    if (stage == Stage::TessellationControl || stage == Stage::TessellationEvaluation) {
        text.require(GlslVersion::Patches);
        text.declarations += layoutOf(program.patch, stage);
        if (stage == Stage::TessellationControl || !programOf(programs, Stage::TessellationControl))
            glsl.patchVertices = program.patch.inputSize.value_or(0);
    }
    const std::string before = varyings.readInputs();
    if (stage == Stage::Geometry) {
        // Every emitVertex hands on the outputs as they are at that moment.
        text.require(GlslVersion::Instances);
        text.functions +=
            "void emitVertex() {\n" + varyings.writeOutputs() + "    EmitVertex();\n}\n";
        text.declarations += layoutOf(program.geometry, varyings.writtenComponents());
        code.writeMain(before, "");
    } else {
        code.writeMain(before, varyings.writeOutputs());
    }
    samplers.finish();
    varyings.finish();
    return text.source();
}

Glsl failure(std::string error) {
    Glsl glsl;
    glsl.error = std::move(error);
    return glsl;
}

} // namespace

Glsl writeGlsl(const Programs& programs, const std::set<Leaf>& comparing) {
    for (const Program* program : programs)
        if (program && !program->error.empty())
            return failure(program->error);
    try {
        checkTessellation(programs);
        checkGeometry(programs);
        Glsl glsl;
        std::map<std::string, std::string> structNames;
        for (std::size_t i = 0; i < stageCount; ++i)
            if (programs[i])
                glsl.sources[i] = writeStage(programs, Stage(i), comparing, structNames, glsl);
        return glsl;
    } catch (const CompileError& error) {
        return failure(error.what());
    }
}

} // namespace kestrane::cg::language
