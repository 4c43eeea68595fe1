#include <kestrane/cg/language/detail/TextureLookups.h>

#include <kestrane/cg/language/detail/Words.h>

namespace kestrane::cg::language {

namespace {

/// What the name of a lookup says.
struct Form {
    SamplerKind target = SamplerKind::Any;
    LookupMode mode = LookupMode::Plain;
    bool isProjective = false;
    int resultSize = 4;
};

bool consume(std::string_view& text, std::string_view start) {
    if (!startsWith(text, start))
        return false;
    text.remove_prefix(start.size());
    return true;
}

std::optional<LookupMode> modeNamed(std::string_view name) {
    for (const auto& [word, mode] : {std::pair{"", LookupMode::Plain},
                                     {"bias", LookupMode::Bias},
                                     {"lod", LookupMode::Lod},
                                     {"grad", LookupMode::Gradients},
                                     {"fetch", LookupMode::Fetch},
                                     {"size", LookupMode::Size}})
        if (name == word)
            return mode;
    return std::nullopt;
}

std::optional<Form> formOf(std::string_view name) {
    Form form;
    // As in h3tex2D.
    if (name.size() > 2 && isOneOf(name.substr(0, 1), {"f", "h", "x"}) && name[1] >= '1' &&
        name[1] <= '4') {
        form.resultSize = name[1] - '0';
        name.remove_prefix(2);
    }
    // The longer names first, as tex1DARRAY begins as tex1D does.
    for (const auto& [start, target] : {std::pair{"tex1DARRAY", SamplerKind::Array1D},
                                        {"tex2DARRAY", SamplerKind::Array2D},
                                        {"texCUBEARRAY", SamplerKind::CubeArray},
                                        {"tex1D", SamplerKind::Texture1D},
                                        {"tex2D", SamplerKind::Texture2D},
                                        {"tex3D", SamplerKind::Texture3D},
                                        {"texRECT", SamplerKind::Rectangle},
                                        {"texCUBE", SamplerKind::Cube},
                                        {"texBUF", SamplerKind::Buffer}})
        if (form.target == SamplerKind::Any && consume(name, start))
            form.target = target;
    if (form.target == SamplerKind::Any)
        return std::nullopt;
    const TextureShape& shape = shapeOf(form.target);
    form.isProjective = consume(name, "proj");
    const auto mode = modeNamed(name);
    if (!mode || (form.isProjective && (shape.isArray || *mode >= LookupMode::Fetch)))
        return std::nullopt;
    form.mode = *mode;
    // A buffer has texels only, and cube maps texels that no coordinates reach.
    if (form.target == SamplerKind::Buffer)
        return form.mode == LookupMode::Plain || form.mode == LookupMode::Size
                   ? std::optional(Form{form.target, std::max(form.mode, LookupMode::Fetch), false,
                                        form.resultSize})
                   : std::nullopt;
    const bool isCube = form.target == SamplerKind::Cube || form.target == SamplerKind::CubeArray;
    if (form.mode == LookupMode::Fetch && isCube)
        return std::nullopt;
    return form;
}

void checkSampler(const Builder& builder, const std::string& name, const Form& form,
                  const Exprs& arguments) {
    if (arguments.empty() ||
        !Builder::conversionCost(*arguments[0]->type, *samplerType(form.target)))
        builder.fail(inQuotes(name) + " takes a " + samplerType(form.target)->name +
                     (arguments.empty() ? "" : ", not a " + arguments[0]->type->name));
}

void checkCount(const Builder& builder, const std::string& name, const Exprs& arguments,
                std::size_t least, std::size_t most) {
    if (arguments.size() < least || arguments.size() > most)
        builder.fail(inQuotes(name) + " cannot take " + std::to_string(arguments.size()) +
                     " arguments");
}

void checkVector(const Builder& builder, const std::string& name, Expr argument) {
    if (argument->type->rows != 1)
        builder.fail(inQuotes(name) + " takes a vector, not a " + argument->type->name);
}

/// The coordinates, the depth to compare with and any level or bias, out of the one vector.
Exprs unpack(Builder& builder, const Form& form, Expr packed, Exprs& steps) {
    const TextureShape& shape = shapeOf(form.target);
    const int dimensions = shape.coordinates;
    // A cube array fills a float4 with its coordinates, and takes the level apart.
    const bool hasLevel =
        (form.mode == LookupMode::Bias || form.mode == LookupMode::Lod) && dimensions < 4;
    const int least = hasLevel ? 4 : dimensions + int(form.isProjective);
    const int size = std::max(least, packed->type->columns);
    packed = builder.convert(packed, vectorOrScalar(ScalarKind::Float, size));
    if (size > dimensions)
        packed = builder.hold(packed, steps);

    const int spare = size - dimensions - int(hasLevel || form.isProjective);
    const int depthAt = size == 4 && dimensions < 3 ? 2 : dimensions;
    const bool hasDepth = spare > 0 && shape.compares;
    Exprs parts{builder.slice(packed, 0, dimensions), hasDepth
                                                          ? builder.slice(packed, depthAt, 1)
                                                          : builder.number(ScalarKind::Float, 0)};
    if (form.isProjective)
        for (Expr& part : parts)
            part = builder.binary("/", part, builder.slice(packed, size - 1, 1));
    if (hasLevel)
        parts.push_back(builder.slice(packed, 3, 1));
    return parts;
}

/// GLSL, like the assembly that the language was made for, takes offsets that are constants.
Expr offsetOf(Builder& builder, const std::string& name, const TextureShape& shape, Expr argument) {
    Expr offset =
        builder.folded(builder.convert(argument, vectorOrScalar(ScalarKind::Int, shape.spatial())));
    if (!offset->isConstant())
        builder.fail("the offset of " + inQuotes(name) + " must be a constant");
    return offset;
}

Expression lookupOf(const Form& form, TypePtr type, Expr sampler) {
    Expression lookup;
    lookup.operation = Operation::Lookup;
    lookup.type = std::move(type);
    lookup.target = form.target;
    lookup.mode = form.mode;
    lookup.operands.push_back(sampler);
    return lookup;
}

Expr filtered(Builder& builder, const std::string& name, Form form, const Exprs& arguments) {
    const TextureShape& shape = shapeOf(form.target);
    if (form.mode == LookupMode::Plain && arguments.size() >= 4)
        form.mode = LookupMode::Gradients;
    const bool levelApart =
        (form.mode == LookupMode::Bias || form.mode == LookupMode::Lod) && shape.coordinates == 4;
    const std::size_t count = form.mode == LookupMode::Gradients ? 4 : levelApart ? 3 : 2;
    checkCount(builder, name, arguments, count, count + std::size_t(shape.hasOffsets));
    checkSampler(builder, name, form, arguments);
    checkVector(builder, name, arguments[1]);

    Exprs steps;
    Expression lookup = lookupOf(form, vectorType(ScalarKind::Float, 4), arguments[0]);
    for (Expr part : unpack(builder, form, arguments[1], steps))
        lookup.operands.push_back(part);
    const TypePtr spatial = vectorOrScalar(ScalarKind::Float, shape.spatial());
    for (std::size_t i = 2; i < count; ++i)
        lookup.operands.push_back(
            builder.convert(arguments[i], levelApart ? scalarType(ScalarKind::Float) : spatial));
    // A rectangle has but one level.
    if (form.target == SamplerKind::Rectangle) {
        lookup.mode = LookupMode::Plain;
        lookup.operands.resize(operandCount(LookupMode::Plain));
    }
    if (arguments.size() > count)
        lookup.operands.push_back(offsetOf(builder, name, shape, arguments.back()));
    return builder.sequence(steps,
                            builder.slice(builder.add(std::move(lookup)), 0, form.resultSize));
}

/// Of texels, by whole coordinates: the level is the last of four.
Expr fetch(Builder& builder, const std::string& name, const Form& form, const Exprs& arguments) {
    const TextureShape& shape = shapeOf(form.target);
    checkCount(builder, name, arguments, 2, shape.hasOffsets ? 3 : 2);
    checkSampler(builder, name, form, arguments);
    checkVector(builder, name, arguments[1]);
    const int dimensions = shape.coordinates;
    const int size = arguments[1]->type->columns;
    if (size < dimensions)
        builder.fail(inQuotes(name) + " takes " + std::to_string(dimensions) +
                     " coordinates, not " + std::to_string(size));

    Exprs steps;
    Expr texel = builder.convert(arguments[1], vectorOrScalar(ScalarKind::Int, size));
    if (size > dimensions)
        texel = builder.hold(texel, steps);
    Expression lookup = lookupOf(form, vectorType(ScalarKind::Float, 4), arguments[0]);
    lookup.operands.push_back(builder.slice(texel, 0, dimensions));
    const bool hasLevel = shape.hasLevels && size == 4 && dimensions < 4;
    lookup.operands.push_back(hasLevel ? builder.slice(texel, 3, 1)
                                       : builder.number(ScalarKind::Int, 0));
    if (arguments.size() > 2)
        lookup.operands.push_back(offsetOf(builder, name, shape, arguments[2]));
    return builder.sequence(steps,
                            builder.slice(builder.add(std::move(lookup)), 0, form.resultSize));
}

Expr size(Builder& builder, const std::string& name, const Form& form, const Exprs& arguments) {
    checkCount(builder, name, arguments, 1, 2);
    checkSampler(builder, name, form, arguments);
    if (arguments.size() > 1 && !isSingle(*arguments[1]->type))
        builder.fail(inQuotes(name) + " takes one level, not a " + arguments[1]->type->name);
    Expression lookup = lookupOf(form, vectorType(ScalarKind::Int, 3), arguments[0]);
    lookup.operands.push_back(arguments.size() > 1 ? builder.convert(arguments[1], ScalarKind::Int)
                                                   : builder.number(ScalarKind::Int, 0));
    return builder.add(std::move(lookup));
}

} // namespace

const TextureShape& shapeOf(SamplerKind target) {
    // By SamplerKind: coordinates, array, size, levels, offsets, comparison.
    static const std::array<TextureShape, 10> shapes{{{2, false, 2, true, true, true},
                                                      {1, false, 1, true, true, true},
                                                      {2, false, 2, true, true, true},
                                                      {3, false, 3, true, true, false},
                                                      {2, false, 2, false, true, true},
                                                      {3, false, 2, true, false, true},
                                                      {2, true, 2, true, true, true},
                                                      {3, true, 3, true, true, true},
                                                      {4, true, 3, true, false, false},
                                                      {1, false, 1, false, false, false}}};
    return shapes[std::size_t(target)];
}

int operandCount(LookupMode mode) {
    constexpr std::array<int, 6> counts{3, 4, 4, 5, 3, 2};
    return counts[std::size_t(mode)];
}

Expr textureLookup(Builder& builder, const std::string& name, const Exprs& arguments) {
    const auto form = formOf(name);
    if (!form)
        return nullptr;
    if (form->mode == LookupMode::Size)
        return size(builder, name, *form, arguments);
    if (form->mode == LookupMode::Fetch)
        return fetch(builder, name, *form, arguments);
    return filtered(builder, name, *form, arguments);
}

} // namespace kestrane::cg::language
