#include <kestrane/cg/language/detail/Profiles.h>

#include <kestrane/cg/language/detail/Words.h>

#include <map>
#include <sstream>

namespace kestrane::cg::language {

namespace {

void applyGeometryOption(const std::string& word, const NumberedWord& numbered,
                         GeometryLayout& geometry) {
    static const std::map<std::string, std::string> inputs{{"POINT", "points"},
                                                           {"LINE", "lines"},
                                                           {"LINE_ADJ", "lines_adjacency"},
                                                           {"TRIANGLE", "triangles"},
                                                           {"TRIANGLE_ADJ", "triangles_adjacency"}};
    static const std::map<std::string, std::string> outputs{
        {"POINT_OUT", "points"}, {"LINE_OUT", "line_strip"}, {"TRIANGLE_OUT", "triangle_strip"}};
    if (const auto input = inputs.find(word); input != inputs.end())
        geometry.input = input->second;
    else if (const auto output = outputs.find(word); output != outputs.end())
        geometry.output = output->second;
    else if (numbered.number && numbered.stem == "MAXVERTEXCOUNT=")
        geometry.mostVertices = numbered.number;
}

/// `word` is in capitals, and "ORDER_CW" and "outputtopology=triangle_cw" both end alike.
void applyOption(const std::string& word, Program& program) {
    PatchLayout& patch = program.patch;
    const NumberedWord numbered(word);
    const std::string ending = word.substr(word.find_last_of("_=") + 1);
    if (numbered.number && isOneOf(numbered.stem, {"PATCH_", "INPUTPATCHSIZE="}))
        patch.inputSize = numbered.number;
    else if (numbered.number &&
             isOneOf(numbered.stem, {"CONTROL_", "OUT_PATCH_", "PATCHOUT_",
                                     "OUTPUTPATCHSIZE=", "OUTPUTCONTROLPOINTS=", "VERTICES="}))
        patch.outputSize = numbered.number;
    else if (isOneOf(ending, {"TRI", "TRIANGLE", "TRIANGLES"}))
        patch.domain = "triangles";
    else if (isOneOf(ending, {"QUAD", "QUADS"}))
        patch.domain = "quads";
    else if (isOneOf(ending, {"ISOLINE", "ISOLINES"}))
        patch.domain = "isolines";
    else if (isOneOf(ending, {"EQUAL", "INTEGER"}))
        patch.spacing = "equal_spacing";
    else if (isOneOf(ending, {"ODD", "FRODD"}))
        patch.spacing = "fractional_odd_spacing";
    else if (isOneOf(ending, {"EVEN", "FREVEN"}))
        patch.spacing = "fractional_even_spacing";
    else if (isOneOf(ending, {"CW", "CCW"}))
        patch.order = ending == "CW" ? "cw" : "ccw";
    patch.pointMode |= isOneOf(word, {"POINT_MODE", "OUTPUTTOPOLOGY=POINT"});
    applyGeometryOption(word, numbered, program.geometry);
    program.isPositionInvariant |= isOneOf(word, {"-POSINV", "POSINV"});
}

} // namespace

std::optional<Stage> stageOfState(const std::string& state) {
    const std::string name = upperCase(state);
    for (const auto& [start, stage] : {std::pair<std::string, Stage>{"VERTEX", Stage::Vertex},
                                       {"TESSELLATIONCONTROL", Stage::TessellationControl},
                                       {"HULL", Stage::TessellationControl},
                                       {"TESSELLATIONEVALUATION", Stage::TessellationEvaluation},
                                       {"DOMAIN", Stage::TessellationEvaluation},
                                       {"GEOMETRY", Stage::Geometry},
                                       {"FRAGMENT", Stage::Fragment},
                                       {"PIXEL", Stage::Fragment}})
        if (name == start + "PROGRAM" || name == start + "SHADER")
            return stage;
    return std::nullopt;
}

bool isProfileFor(const std::string& profile, Stage stage) {
    const std::string name = upperCase(profile);
    if (isOneOf(name, {"LATEST", "GLSL", "GLSLC", "GP4", "GP5", "GENERIC"}))
        return true;
    switch (stage) {
    case Stage::Vertex:
        return startsWith(name, "VS_") || isOneOf(name, {"ARBVP1", "VP20", "VP30", "VP40", "GP4VP",
                                                         "GPU_VP", "GP5VP", "GLSLV", "HLSLV"});
    case Stage::TessellationControl:
        return startsWith(name, "HS_") || isOneOf(name, {"GP5TCP", "GLSLTC"});
    case Stage::TessellationEvaluation:
        return startsWith(name, "DS_") || isOneOf(name, {"GP5TEP", "GLSLTE"});
    case Stage::Geometry:
        return startsWith(name, "GS_") ||
               isOneOf(name, {"GP4GP", "GPU_GP", "GP5GP", "GLSLG", "HLSLG"});
    case Stage::Fragment:
        return startsWith(name, "PS_") ||
               isOneOf(name, {"ARBFP1", "FP20", "FP30", "FP30UNLIMITED", "FP40", "FP40UNLIMITED",
                              "GP4FP", "GPU_FP", "GP5FP", "GLSLF", "HLSLF"});
    }
    return false;
}

std::string nameOf(Stage stage) {
    constexpr std::array<const char*, stageCount> names{
        "vertex", "tessellation control", "tessellation evaluation", "geometry", "fragment"};
    return names[std::size_t(stage)];
}

void applyOptions(const std::string& text, Program& program) {
    std::string spaced = upperCase(text);
    std::replace(spaced.begin(), spaced.end(), ',', ' ');
    std::istringstream words(spaced);
    for (std::string word; words >> word;)
        applyOption(word, program);
}

} // namespace kestrane::cg::language
