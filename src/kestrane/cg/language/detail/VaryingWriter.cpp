#include <kestrane/cg/language/detail/VaryingWriter.h>

#include <kestrane/cg/language/detail/Profiles.h>
#include <kestrane/cg/language/detail/Words.h>

namespace kestrane::cg::language {

namespace {

constexpr int textureCoordinateSets = 8;
constexpr int drawBuffers = 8;
constexpr int clipPlanes = 8;
constexpr int attributeCount = 16;
constexpr int firstCoordinateAttribute = 8;
constexpr const char* unwritten = "vec4(0.0, 0.0, 0.0, 1.0)";

std::string subscript(int index) {
    return "[" + std::to_string(index) + "]";
}

bool is(const Varying& varying, std::string_view semantic, int count = 1) {
    return varying.semantic == semantic && varying.index < count;
}

const Varying* counterpart(const std::vector<Varying>& all, const Varying& varying) {
    for (const Varying& each : all)
        if (each.semantic == varying.semantic && each.index == varying.index)
            return &each;
    return nullptr;
}

/// The number that ATTRn has for a vertex input; -1 if there is none.
int attributeOf(const Varying& input) {
    static const std::map<std::string, int> singles{
        {"POSITION", 0}, {"BLENDWEIGHT", 1},  {"NORMAL", 2},   {"FOG", 5},
        {"PSIZE", 6},    {"BLENDINDICES", 7}, {"TANGENT", 14}, {"BINORMAL", 15}};
    constexpr int firstColourAttribute = 3;
    if (is(input, "ATTR", attributeCount))
        return input.index;
    if (is(input, "COLOR", 2))
        return firstColourAttribute + input.index;
    if (is(input, "TEXCOORD", textureCoordinateSets))
        return firstCoordinateAttribute + input.index;
    const auto found = singles.find(input.semantic);
    return found != singles.end() && input.index == 0 ? found->second : -1;
}

/// Empty for what is not a level of tessellation.
std::string levelOf(const Varying& varying) {
    if (is(varying, "EDGETESS", 4))
        return "gl_TessLevelOuter" + subscript(varying.index);
    return is(varying, "INNERTESS", 2) ? "gl_TessLevelInner" + subscript(varying.index) : "";
}

std::string interpolationOf(const Varying& output, const Varying& input) {
    if (!isFloating(input.place->type->scalar))
        return "flat";
    return input.interpolation.empty() ? output.interpolation : input.interpolation;
}

/// Whether a built-in varying carries this from the last vertex stage to the fragment program.
/// Texture coordinates go by name, since drivers then drop and pack them better.
bool hasBuiltIn(const Varying& output, const Varying& input) {
    return (is(input, "COLOR", 2) || is(input, "FOG")) && interpolationOf(output, input).empty();
}

} // namespace

VaryingWriter::VaryingWriter(const Programs& programs, Stage stage, ShaderText& text,
                             CodeWriter& code, Glsl& glsl)
    : program_(*programs[std::size_t(stage)]), stage_(stage), text_(text), code_(code),
      glsl_(glsl) {
    for (std::size_t i = 0; i < stageCount; ++i) {
        if (programs[i] && Stage(i) < stage)
            previous_ = programs[i];
        if (programs[i] && Stage(i) > stage && !next_) {
            next_ = programs[i];
            nextStage_ = Stage(i);
        }
    }
}

void VaryingWriter::refuse(const Varying& varying, const std::string& role) const {
    throw CompileError(program_.where, varying.semantic + std::to_string(varying.index) +
                                           " is not an " + role + " of a " + nameOf(stage_) +
                                           " program");
}

/// What is missing is filled in from (0, 0, 0, 1), as GL does.
std::string VaryingWriter::resized(const Register& from, int size, ScalarKind scalar) {
    if (from.size == size &&
        (from.scalar == scalar || (isFloating(from.scalar) && isFloating(scalar))))
        return from.text;
    std::vector<std::string> parts{from.text};
    for (int i = from.size; i < size; ++i)
        parts.emplace_back(i == 3 ? "1.0" : "0.0");
    return text_.construct(*vectorOrScalar(scalar, size), parts);
}

std::string VaryingWriter::readInputs() {
    std::string lines;
    for (const Varying& input : program_.inputs) {
        const Type& type = *input.place->type;
        const std::string value = resized(source(input), type.columns, type.scalar);
        lines += "    " + code_.assignment(input.place, value) + ";\n";
    }
    return lines;
}

VaryingWriter::Register VaryingWriter::source(const Varying& input) {
    if (const auto system = systemInput(input))
        return *system;
    if (stage_ == Stage::Vertex)
        return vertexInput(input);
    if (!previous_)
        return rasteriserInput(input);
    const Varying* output = counterpart(previous_->outputs, input);
    if (!output && stage_ != Stage::Fragment && input.vertex < 0)
        refuse(input, "input");
    if (!output)
        return {unwritten};
    if (stage_ == Stage::Fragment && hasBuiltIn(*output, input))
        return rasteriserInput(input);
    const bool followsControl =
        stage_ == Stage::TessellationEvaluation && previous_->patch.outputSize;
    const Varying& first = *counterpart(program_.inputs, input);
    if ((stage_ != Stage::Fragment && !followsControl && input.vertex < 0) ||
        (first.vertex < 0) != (input.vertex < 0))
        throw CompileError(program_.where,
                           "the input " + input.semantic + " must be an AttribArray");
    Register named = declare(*output, first, stage_, true);
    if (input.vertex >= 0)
        named.text += subscript(input.vertex);
    return named;
}

VaryingWriter::Register VaryingWriter::rasteriserInput(const Varying& input) const {
    if (!input.interpolation.empty())
        throw CompileError(program_.where,
                           "a " + input.interpolation + " input needs a vertex program");
    if (is(input, "COLOR", 2))
        return {input.index == 0 ? "gl_Color" : "gl_SecondaryColor"};
    if (is(input, "TEXCOORD", textureCoordinateSets))
        return {"gl_TexCoord" + subscript(input.index)};
    return is(input, "FOG") ? Register{"gl_FogFragCoord", 1} : Register{unwritten};
}

VaryingWriter::Register VaryingWriter::vertexInput(const Varying& input) {
    static const std::map<int, Register> arrays{{0, {"gl_Vertex"}},
                                                {2, {"gl_Normal", 3}},
                                                {3, {"gl_Color"}},
                                                {4, {"gl_SecondaryColor"}},
                                                {5, {"gl_FogCoord", 1}}};
    const int attribute = attributeOf(input);
    if (attribute < 0)
        refuse(input, "input");
    if (attribute >= firstCoordinateAttribute)
        return {"gl_MultiTexCoord" + std::to_string(attribute - firstCoordinateAttribute)};
    if (const auto found = arrays.find(attribute); found != arrays.end())
        return found->second;
    const std::string name = "attribute" + std::to_string(attribute);
    if (declarations_.emplace(name, Declaration{true, "", "vec4 " + name}).second)
        glsl_.attributes.push_back({name, attribute});
    return {name};
}

std::optional<VaryingWriter::Register> VaryingWriter::systemInput(const Varying& input) {
    const auto counter = [&](const char* name, GlslVersion version) {
        text_.require(version);
        return Register{name, 1, ScalarKind::Int};
    };
    if (stage_ == Stage::Vertex && is(input, "VERTEXID"))
        return counter("gl_VertexID", GlslVersion::Integers);
    if (stage_ == Stage::Vertex && is(input, "INSTANCEID"))
        return counter("gl_InstanceID", GlslVersion::Instances);
    if (stage_ == Stage::Geometry && is(input, "PRIMITIVEID"))
        return counter("gl_PrimitiveIDIn", GlslVersion::Instances);
    if (stage_ != Stage::Vertex && is(input, "PRIMITIVEID"))
        return counter("gl_PrimitiveID", GlslVersion::Instances);
    if (stage_ == Stage::TessellationControl && is(input, "CONTROLPOINTID"))
        return counter("gl_InvocationID", GlslVersion::Patches);
    if (stage_ == Stage::TessellationEvaluation && is(input, "UV") && input.vertex < 0)
        return Register{"gl_TessCoord", 3};
    if (stage_ == Stage::TessellationEvaluation && !levelOf(input).empty())
        return Register{levelOf(input), 1};
    if (stage_ == Stage::Fragment && (is(input, "WPOS") || is(input, "POSITION")))
        return Register{"gl_FragCoord"};
    if (stage_ == Stage::Fragment && is(input, "FACE"))
        return input.place->type->scalar == ScalarKind::Bool
                   ? Register{"gl_FrontFacing", 1, ScalarKind::Bool}
                   : Register{"(gl_FrontFacing ? 1.0 : -1.0)", 1};
    return std::nullopt;
}

VaryingWriter::Register VaryingWriter::declare(const Varying& output, const Varying& input,
                                               Stage reader, bool isInput) {
    const int size = output.place->type->columns;
    const std::string name = "to" + std::to_string(int(reader)) + "_" +
                             ShaderText::name('r', input.index, input.semantic);
    const bool isPerPatch = reader != Stage::Fragment && input.vertex < 0;
    const bool isArray = !isPerPatch && (stage_ == Stage::TessellationControl ||
                                         (stage_ == Stage::TessellationEvaluation && isInput) ||
                                         (stage_ == Stage::Geometry && isInput));
    std::string qualifier = reader == Stage::Fragment ? interpolationOf(output, input) : "";
    if (!qualifier.empty())
        text_.require(GlslVersion::Integers);
    if (isPerPatch)
        qualifier = "patch";
    const std::string type = text_.type(*vectorOrScalar(ScalarKind::Float, size));
    declarations_.emplace(
        name, Declaration{isInput, qualifier, type + " " + name + (isArray ? "[]" : "")});
    return {name, size};
}

std::string VaryingWriter::writeOutputs() {
    std::string lines;
    for (const Varying& output : program_.outputs) {
        const Type& type = *output.place->type;
        Register value{code_.value(output.place), type.columns, type.scalar};
        if (is(output, "DEPTH") && stage_ == Stage::Fragment && type.columns >= 3)
            value = {value.text + ".z", 1, type.scalar};
        for (const auto& target : {builtInOutput(output), namedOutput(output)}) {
            if (!target)
                continue;
            lines += "    " + target->text + " = " + resized(value, target->size, target->scalar) +
                     ";\n";
            count(*target);
        }
    }
    // The fragment program reads the id of its primitive from GL, which after a geometry program
    // has it only as the geometry program sets it: the id of the primitive that it was given,
    // unless it emits one of its own.
    const auto isPrimitive = [](const Varying& varying) { return is(varying, "PRIMITIVEID"); };
    if (stage_ == Stage::Geometry && nextStage_ == Stage::Fragment &&
        std::any_of(next_->inputs.begin(), next_->inputs.end(), isPrimitive) &&
        std::none_of(program_.outputs.begin(), program_.outputs.end(), isPrimitive))
        lines += "    gl_PrimitiveID = gl_PrimitiveIDIn;\n";
    const auto isPosition = [](const Varying& output) { return is(output, "POSITION"); };
    if (stage_ != Stage::Fragment && nextStage_ == Stage::Fragment &&
        std::none_of(program_.outputs.begin(), program_.outputs.end(), isPosition)) {
        if (!program_.isPositionInvariant || stage_ != Stage::Vertex)
            throw CompileError(program_.where,
                               "the " + nameOf(stage_) + " program has no POSITION output");
        lines += "    gl_Position = ftransform();\n";
    }
    return stage_ == Stage::TessellationControl ? lines + writeLevels() : lines;
}

/// An element of a built-in array counts as all the elements before it.
void VaryingWriter::count(const Register& target) {
    const std::size_t bracket = target.text.find('[');
    int elements = 1;
    if (bracket != std::string::npos && isDigit(target.text[bracket + 1]))
        elements += std::atoi(target.text.c_str() + bracket + 1);
    int& components = components_[target.text.substr(0, bracket)];
    components = std::max(components, elements * target.size);
}

int VaryingWriter::writtenComponents() const {
    int sum = 0;
    for (const auto& [name, components] : components_)
        sum += components;
    return sum;
}

// The first invocation sets all levels, and another may then set one that it worked out itself.
std::string VaryingWriter::writeLevels() {
    std::string first;
    std::string others;
    for (const char* semantic : {"EDGETESS", "INNERTESS"}) {
        Varying level;
        for (level.semantic = semantic; !levelOf(level).empty(); ++level.index) {
            const Varying* output = counterpart(program_.outputs, level);
            const std::string value = output ? "float(" + code_.value(output->place) + ")" : "1.0";
            const std::string assignment = levelOf(level) + " = " + value + ";\n";
            first += "        " + assignment;
            if (output)
                others += "    if (" + value + " > 0.0) " + assignment;
        }
    }
    return "    if (gl_InvocationID == 0) {\n" + first + "    }\n    barrier();\n" + others;
}

/// Nothing unless the next program reads the output, and no built-in varying carries it there.
std::optional<VaryingWriter::Register> VaryingWriter::namedOutput(const Varying& output) {
    const Varying* input = next_ ? counterpart(next_->inputs, output) : nullptr;
    if (!input || (stage_ == Stage::TessellationControl && !levelOf(output).empty()))
        return std::nullopt;
    if (nextStage_ == Stage::Fragment &&
        (hasBuiltIn(output, *input) || is(output, "POSITION") || is(output, "PRIMITIVEID")))
        return std::nullopt;
    Register named = declare(output, *input, nextStage_, false);
    if (stage_ == Stage::TessellationControl)
        named.text = input->vertex < 0 ? "if (gl_InvocationID == 0) " + named.text
                                       : named.text + "[gl_InvocationID]";
    return named;
}

std::optional<VaryingWriter::Register> VaryingWriter::builtInOutput(const Varying& output) {
    if (stage_ == Stage::Fragment)
        return fragmentOutput(output);
    if (nextStage_ != Stage::Fragment)
        return std::nullopt;
    if (is(output, "POSITION"))
        return Register{"gl_Position"};
    if (is(output, "PRIMITIVEID") && stage_ == Stage::Geometry)
        return Register{"gl_PrimitiveID", 1, ScalarKind::Int};
    if (is(output, "COLOR", 2) || is(output, "BCOL", 2))
        return Register{std::string(output.semantic == "COLOR" ? "gl_Front" : "gl_Back") +
                        (output.index == 0 ? "Color" : "SecondaryColor")};
    if (is(output, "TEXCOORD", textureCoordinateSets) && !next_)
        return Register{"gl_TexCoord" + subscript(output.index)};
    if (is(output, "FOG"))
        return Register{"gl_FogFragCoord", 1};
    if (is(output, "PSIZE")) {
        glsl_.writesPointSize = true;
        return Register{"gl_PointSize", 1};
    }
    if (is(output, "CLP", clipPlanes)) {
        text_.require(GlslVersion::Integers);
        return Register{"gl_ClipDistance" + subscript(output.index), 1};
    }
    return std::nullopt;
}

VaryingWriter::Register VaryingWriter::fragmentOutput(const Varying& output) const {
    if (is(output, "DEPTH"))
        return {"gl_FragDepth", 1};
    if (!is(output, "COLOR", drawBuffers))
        refuse(output, "output");
    const bool hasSeveral = std::any_of(program_.outputs.begin(), program_.outputs.end(),
                                        [](const Varying& each) { return each.index > 0; });
    return {hasSeveral ? "gl_FragData" + subscript(output.index) : "gl_FragColor"};
}

void VaryingWriter::finish() {
    for (const auto& [name, declaration] : declarations_) {
        std::string storage = declaration.isInput ? "in " : "out ";
        if (!text_.has(GlslVersion::Integers))
            storage = declaration.isInput && stage_ == Stage::Vertex ? "attribute " : "varying ";
        text_.declarations += declaration.qualifier + (declaration.qualifier.empty() ? "" : " ") +
                              storage + declaration.rest + ";\n";
    }
}

} // namespace kestrane::cg::language
