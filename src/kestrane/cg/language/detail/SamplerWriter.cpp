#include <kestrane/cg/language/detail/SamplerWriter.h>

#include <kestrane/cg/language/detail/TextureLookups.h>
#include <kestrane/cg/language/detail/Words.h>

namespace kestrane::cg::language {

namespace {

std::string targetName(SamplerKind target) {
    constexpr std::array names{"", "1D", "2D", "3D", "2DRect", "Cube"};
    return names[std::size_t(target)];
}

const Type& leafAt(const Type& type, int leaf) {
    if (type.isLeaf())
        return type;
    if (type.kind == TypeKind::Array)
        return leafAt(*type.element, leaf % type.element->leafCount);
    auto field = type.fields.begin();
    for (; leaf >= field->type->leafCount; ++field)
        leaf -= field->type->leafCount;
    return leafAt(*field->type, leaf);
}

} // namespace

int SamplerWriter::firstHandle(const Variable& uniform) {
    const auto [entry, isNew] = firstHandles_.emplace(&uniform, nextHandle_);
    if (isNew)
        nextHandle_ += uniform.type->leafCount;
    return entry->second;
}

void SamplerWriter::handOut(const Variable& uniform, int firstLeaf, int count) {
    const int first = firstHandle(uniform);
    for (int leaf = firstLeaf; leaf < firstLeaf + count; ++leaf)
        if (const Type& type = leafAt(*uniform.type, leaf); type.kind == TypeKind::Sampler)
            handedOut_.emplace(first + leaf, Source{&uniform, leaf, type.sampler});
}

std::string SamplerWriter::declare(const Variable& uniform, int leaf, SamplerKind target,
                                   bool compares) {
    const std::string name = ShaderText::name(
        's', uniform.id, std::to_string(leaf) + "_" + targetName(target) + "_" + uniform.name);
    if (!declared_.insert(name).second)
        return name;
    if (target == SamplerKind::Rectangle)
        text_.requireExtension("GL_ARB_texture_rectangle");
    text_.declarations +=
        "uniform sampler" + targetName(target) + (compares ? "Shadow " : " ") + name + ";\n";
    const bool isListed =
        std::any_of(glsl_.samplers.begin(), glsl_.samplers.end(),
                    [&](const SamplerUniform& each) { return each.name == name; });
    if (!isListed)
        glsl_.samplers.push_back(
            {name,
             {uniform.parameter, leaf},
             target,
             uniform.unit ? std::optional(*uniform.unit + leaf) : std::nullopt});
    return name;
}

std::string SamplerWriter::lookUp(const Expression& lookup, const Variable& uniform, int leaf,
                                  const std::vector<std::string>& arguments) {
    const int dimensions = dimensionsOf(lookup.target);
    const bool compares = dimensions < 3 && comparing_.count({uniform.parameter, leaf});
    std::vector<std::string> all{declare(uniform, leaf, lookup.target, compares), arguments[0]};
    if (compares)
        all[1] = "vec3(" + arguments[0] + (dimensions == 1 ? ", 0.0, " : ", ") + arguments[1] + ")";
    all.insert(all.end(), arguments.begin() + 2, arguments.end());

    // Outside a fragment program the level is 0, so a bias is the level itself.
    const bool isFragment = stage_ == Stage::Fragment;
    const bool hasLevel =
        lookup.mode == LookupMode::Lod || (lookup.mode == LookupMode::Bias && !isFragment);
    const bool hasGradients = lookup.mode == LookupMode::Gradients;
    if (hasGradients || (hasLevel && stage_ != Stage::Vertex))
        text_.requireExtension("GL_ARB_shader_texture_lod");
    return (compares ? "shadow" : "texture") + targetName(lookup.target) + (hasLevel ? "Lod" : "") +
           (hasGradients ? "GradARB(" : "(") + commaSeparated(all) + ")";
}

std::string SamplerWriter::lookUpByHandle(const Expression& lookup, const std::string& handle,
                                          std::vector<std::string> arguments) {
    const std::string name = "pick" + targetName(lookup.target) + std::to_string(int(lookup.mode));
    pickers_.emplace(name, &lookup);
    return name + "(" + handle + ", " + commaSeparated(arguments) + ")";
}

std::string SamplerWriter::picker(const std::string& name, const Expression& lookup) {
    std::vector<std::string> arguments;
    std::string text = "vec4 " + name + "(int handle";
    for (std::size_t i = 1; i < lookup.operands.size(); ++i) {
        arguments.push_back("a" + std::to_string(i));
        text += ", " + text_.type(*lookup.operands[i]->type) + " " + arguments.back();
    }
    text += ") {\n    vec4 texel = vec4(0.0, 0.0, 0.0, 1.0);\n";
    for (const auto& [handle, source] : handedOut_)
        if (source.kind == lookup.target || source.kind == SamplerKind::Any)
            text += "    if (handle == " + std::to_string(handle) +
                    ") texel = " + lookUp(lookup, *source.uniform, source.leaf, arguments) + ";\n";
    return text + "    return texel;\n}\n";
}

void SamplerWriter::finish() {
    for (const auto& [name, lookup] : pickers_)
        text_.functions.insert(0, picker(name, *lookup));
}

} // namespace kestrane::cg::language
