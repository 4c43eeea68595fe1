#include <kestrane/cg/language/detail/SamplerWriter.h>

#include <kestrane/cg/language/detail/TextureLookups.h>
#include <kestrane/cg/language/detail/Words.h>

namespace kestrane::cg::language {

namespace {

std::string targetName(SamplerKind target) {
    constexpr std::array names{"",     "1D",      "2D",      "3D",        "2DRect",
                               "Cube", "1DArray", "2DArray", "CubeArray", "Buffer"};
    return names[std::size_t(target)];
}

/// What GLSL needs for a sampler of this kind, beyond its first version.
GlslVersion versionFor(SamplerKind target, bool compares) {
    switch (target) {
    case SamplerKind::Array1D:
    case SamplerKind::Array2D:
        return GlslVersion::Integers;
    case SamplerKind::Buffer:
        return GlslVersion::Buffers;
    case SamplerKind::CubeArray:
        return GlslVersion::CubeArrays;
    case SamplerKind::Cube:
        return compares ? GlslVersion::Integers : GlslVersion::Base;
    default:
        return GlslVersion::Base;
    }
}

/// The lookups that GLSL 1.20 has a function for.
bool isOlderLookup(const Expression& lookup, bool compares) {
    return lookup.target <= SamplerKind::Cube && !hasOffset(lookup) &&
           lookup.mode < LookupMode::Fetch && !(compares && lookup.target == SamplerKind::Cube);
}

/// The coordinates with the depth that a comparing lookup compares with.
std::string withDepth(SamplerKind target, const std::string& coordinates,
                      const std::string& depth) {
    const int size = shapeOf(target).coordinates;
    return size == 1 ? "vec3(" + coordinates + ", 0.0, " + depth + ")"
                     : "vec" + std::to_string(size + 1) + "(" + coordinates + ", " + depth + ")";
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
    text_.require(versionFor(target, compares));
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
    const bool compares =
        shapeOf(lookup.target).compares && comparing_.count({uniform.parameter, leaf});
    const std::string sampler = declare(uniform, leaf, lookup.target, compares);
    if (lookup.mode == LookupMode::Size)
        return size(lookup, sampler, arguments);
    if (lookup.mode == LookupMode::Fetch)
        return fetch(lookup, sampler, arguments);
    if (isOlderLookup(lookup, compares))
        return olderLookup(lookup, sampler, compares, arguments);
    return newerLookup(lookup, sampler, compares, arguments);
}

std::string SamplerWriter::olderLookup(const Expression& lookup, const std::string& sampler,
                                       bool compares, const std::vector<std::string>& arguments) {
    std::vector<std::string> all{sampler, arguments[0]};
    if (compares)
        all[1] = withDepth(lookup.target, arguments[0], arguments[1]);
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

std::string SamplerWriter::newerLookup(const Expression& lookup, const std::string& sampler,
                                       bool compares, const std::vector<std::string>& arguments) {
    text_.require(lookup.target == SamplerKind::Rectangle ? GlslVersion::Buffers
                                                          : GlslVersion::Integers);
    const bool isOffset = hasOffset(lookup);
    std::vector<std::string> all{
        sampler, compares ? withDepth(lookup.target, arguments[0], arguments[1]) : arguments[0]};
    const auto last = arguments.end() - int(isOffset);
    all.insert(all.end(), arguments.begin() + 2, last);
    const bool isFragment = stage_ == Stage::Fragment;
    const bool hasLevel =
        lookup.mode == LookupMode::Lod || (lookup.mode == LookupMode::Bias && !isFragment);
    // The bias comes after the offset, and the level before it.
    if (isOffset)
        all.insert(lookup.mode == LookupMode::Bias && isFragment ? all.end() - 1 : all.end(),
                   arguments.back());
    const std::string call = std::string("texture") + (hasLevel ? "Lod" : "") +
                             (lookup.mode == LookupMode::Gradients ? "Grad" : "") +
                             (isOffset ? "Offset(" : "(") + commaSeparated(all) + ")";
    return compares ? "vec4(vec3(" + call + "), 1.0)" : call;
}

std::string SamplerWriter::fetch(const Expression& lookup, const std::string& sampler,
                                 const std::vector<std::string>& arguments) {
    const TextureShape& shape = shapeOf(lookup.target);
    text_.require(shape.hasLevels ? GlslVersion::Integers : GlslVersion::Buffers);
    std::vector<std::string> all{sampler, arguments[0]};
    if (shape.hasLevels)
        all.push_back(arguments[1]);
    if (hasOffset(lookup))
        all.push_back(arguments[2]);
    return std::string(hasOffset(lookup) ? "texelFetchOffset(" : "texelFetch(") +
           commaSeparated(all) + ")";
}

std::string SamplerWriter::size(const Expression& lookup, const std::string& sampler,
                                const std::vector<std::string>& arguments) {
    const TextureShape& shape = shapeOf(lookup.target);
    text_.require(shape.hasLevels ? GlslVersion::Integers : GlslVersion::Buffers);
    const std::string size =
        "textureSize(" + sampler + (shape.hasLevels ? ", " + arguments[0] : "") + ")";
    constexpr int components = 3;
    return shape.sizes == components ? size
                                     : "ivec3(" + size + (shape.sizes == 1 ? ", 0, 0)" : ", 0)");
}

std::string SamplerWriter::lookUpByHandle(const Expression& lookup, const std::string& handle,
                                          std::vector<std::string> arguments) {
    // The offset is a constant, so it goes into the picker itself.
    std::string name = "pick" + targetName(lookup.target) + std::to_string(int(lookup.mode));
    if (hasOffset(lookup)) {
        arguments.pop_back();
        for (const double number : lookup.operands.back()->numbers)
            name += (number < 0 ? "_m" : "_") + std::to_string(std::abs(int(number)));
    }
    pickers_.emplace(name, &lookup);
    return name + "(" + handle + ", " + commaSeparated(arguments) + ")";
}

std::string SamplerWriter::picker(const std::string& name, const Expression& lookup) {
    std::vector<std::string> arguments;
    const std::string type = text_.type(*lookup.type);
    std::string text = type + " " + name + "(int handle";
    const std::size_t count = operandCount(lookup.mode);
    for (std::size_t i = 1; i < count; ++i) {
        arguments.push_back("a" + std::to_string(i));
        text += ", " + text_.type(*lookup.operands[i]->type) + " " + arguments.back();
    }
    if (hasOffset(lookup)) {
        const Expression& offset = *lookup.operands.back();
        arguments.push_back(text_.constant(*offset.type, offset.numbers.data()));
    }
    text += ") {\n    " + type + " texel = " +
            (lookup.mode == LookupMode::Size ? "ivec3(0)" : "vec4(0.0, 0.0, 0.0, 1.0)") + ";\n";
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
