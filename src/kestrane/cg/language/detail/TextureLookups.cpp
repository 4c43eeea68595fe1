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

std::optional<Form> formOf(std::string_view name) {
    Form form;
    // As in h3tex2D.
    if (name.size() > 2 && isOneOf(name.substr(0, 1), {"f", "h", "x"}) && name[1] >= '1' &&
        name[1] <= '4') {
        form.resultSize = name[1] - '0';
        name.remove_prefix(2);
    }
    for (const auto& [start, target] : {std::pair{"tex1D", SamplerKind::Texture1D},
                                        {"tex2D", SamplerKind::Texture2D},
                                        {"tex3D", SamplerKind::Texture3D},
                                        {"texRECT", SamplerKind::Rectangle},
                                        {"texCUBE", SamplerKind::Cube}})
        if (form.target == SamplerKind::Any && consume(name, start))
            form.target = target;
    form.isProjective = consume(name, "proj");
    if (name == "bias")
        form.mode = LookupMode::Bias;
    else if (name == "lod")
        form.mode = LookupMode::Lod;
    else if (name == "grad")
        form.mode = LookupMode::Gradients;
    else if (!name.empty())
        return std::nullopt;
    return form.target == SamplerKind::Any ? std::nullopt : std::optional(form);
}

void checkArguments(const Builder& builder, const std::string& name, const Form& form,
                    const Exprs& arguments) {
    if (arguments.size() != (form.mode == LookupMode::Gradients ? 4u : 2u))
        builder.fail(inQuotes(name) + " cannot take " + std::to_string(arguments.size()) +
                     " arguments");
    if (!Builder::conversionCost(*arguments[0]->type, *samplerType(form.target)))
        builder.fail(inQuotes(name) + " takes a " + samplerType(form.target)->name + ", not a " +
                     arguments[0]->type->name);
    if (arguments[1]->type->rows != 1)
        builder.fail(inQuotes(name) + " takes a vector, not a " + arguments[1]->type->name);
}

/// The coordinates, the depth to compare with and any level or bias, out of the one vector.
Exprs unpack(Builder& builder, const Form& form, Expr packed, Exprs& steps) {
    const int dimensions = dimensionsOf(form.target);
    const bool hasLevel = form.mode == LookupMode::Bias || form.mode == LookupMode::Lod;
    const int least = hasLevel ? 4 : dimensions + int(form.isProjective);
    const int size = std::max(least, packed->type->columns);
    packed = builder.convert(packed, vectorOrScalar(ScalarKind::Float, size));
    if (size > dimensions)
        packed = builder.hold(packed, steps);

    const int spare = size - dimensions - int(hasLevel || form.isProjective);
    const int depthAt = size == 4 ? 2 : dimensions;
    const bool hasDepth = spare > 0 && dimensions < 3;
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

} // namespace

int dimensionsOf(SamplerKind target) {
    if (target == SamplerKind::Texture1D)
        return 1;
    return target == SamplerKind::Texture2D || target == SamplerKind::Rectangle ? 2 : 3;
}

Expr textureLookup(Builder& builder, const std::string& name, const Exprs& arguments) {
    auto form = formOf(name);
    if (!form)
        return nullptr;
    if (form->mode == LookupMode::Plain && arguments.size() == 4)
        form->mode = LookupMode::Gradients;
    checkArguments(builder, name, *form, arguments);

    Exprs steps;
    Expression lookup;
    lookup.operation = Operation::Lookup;
    lookup.type = vectorType(ScalarKind::Float, 4);
    lookup.target = form->target;
    lookup.mode = form->mode;
    lookup.operands = unpack(builder, *form, arguments[1], steps);
    for (std::size_t i = 2; i < arguments.size(); ++i)
        lookup.operands.push_back(builder.convert(arguments[i], lookup.operands[0]->type));
    // A rectangle has but one level.
    if (form->target == SamplerKind::Rectangle) {
        lookup.mode = LookupMode::Plain;
        lookup.operands.resize(2);
    }
    lookup.operands.insert(lookup.operands.begin(), arguments[0]);
    return builder.sequence(steps,
                            builder.slice(builder.add(std::move(lookup)), 0, form->resultSize));
}

} // namespace kestrane::cg::language
