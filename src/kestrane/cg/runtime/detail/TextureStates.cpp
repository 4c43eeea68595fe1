// The textures of the fixed-function units, which a pass binds for drawing without programs.

#include <kestrane/cg/runtime/detail/TextureStates.h>

#include <kestrane/cg/runtime/detail/Effect.h>
#include <kestrane/cg/runtime/detail/StateTranslations.h>

namespace kestrane::cg::runtime {

TextureSource::TextureSource(const Effect& effect, const language::StateAssignment& assignment) {
    last_.fill(keep);
    if (!assignment.error.empty() || assignment.parameter < 0)
        return;
    const Parameter& named = effect.parameter(assignment.parameter);
    if (named.type->kind == language::TypeKind::Sampler) {
        samplers_.push_back(&named);
        return;
    }
    if (named.type->kind != language::TypeKind::Texture)
        return;
    texture_ = &named;
    for (const Parameter& parameter : effect.parameters) {
        const SamplerStates* states = parameter.type->kind == language::TypeKind::Sampler
                                          ? parameter.samplerStates()
                                          : nullptr;
        if (!states)
            continue;
        for (const SamplerAssignment& each : states->assignments())
            if (each.texture() == named.handle())
                samplers_.push_back(&parameter);
    }
}

Values TextureSource::values() const {
    Values values;
    values.fill(keep);
    // Of a texture that several samplers read, the first of them that has one set.
    for (const Parameter* sampler : samplers_) {
        const Leaf& leaf = sampler->leaf(0);
        if (!leaf.source->texture)
            continue;
        const SamplerStates* states = sampler->samplerStates();
        values[0] = leaf.source->texture;
        values[1] = states ? states->samplerName() : 0;
        values[2] = textureTarget(leaf.sampler);
        return values;
    }
    return values;
}

bool TextureSource::changed() {
    const Values present = values();
    const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
    const bool differs = !std::equal(present.begin(), present.begin() + 3, last_.begin(), same);
    last_ = present;
    return differs;
}

namespace translations {

namespace {

constexpr int fixedFunctionUnits = 8;

template <GLenum target>
void bindTexture(const Values& v) {
    glBindTexture(target, GLuint(v[0]));
}

template <GLenum target>
struct Binding {
    template <int unit>
    static GLState at() {
        return {{bindingOf(target)}, bindTexture<target>, unit};
    }
};

struct SamplerBinding {
    template <int unit>
    static void set(const Values& v) {
        glBindSampler(unit, GLuint(v[0]));
    }

    template <int unit>
    static GLState at() {
        return {{GL_SAMPLER_BINDING}, set<unit>, unit};
    }
};

template <GLenum target>
auto bindings() {
    return forEachIndex<Binding<target>, fixedFunctionUnits>();
}

using Bindings = std::array<GLState, fixedFunctionUnits>;

/// Binds the texture to the unit's target, with the sampler's states.
PassState::Translation binds(std::vector<std::pair<GLenum, Bindings>> targets) {
    const auto samplers = forEachIndex<SamplerBinding, fixedFunctionUnits>();
    return [targets = std::move(targets), samplers](const Values& v, int unit, Settings& settings) {
        if (std::isnan(v[0]))
            return;
        // Of several, the target is the one that the sampler is of.
        const auto* own = &targets.front();
        for (const auto& target : targets)
            if (target.first == v[2])
                own = &target;
        settings.add(own->second[unit], {v[0]});
        settings.add(samplers[unit], {v[1]});
    };
}

PassState textureOfUnit(Names names, std::vector<std::pair<GLenum, Bindings>> targets) {
    return {{std::move(names), {number}, fixedFunctionUnits}, binds(std::move(targets)), true};
}

} // namespace

Table textureStates() {
    const std::pair<GLenum, Bindings> flat{GL_TEXTURE_2D, bindings<GL_TEXTURE_2D>()};
    const std::pair<GLenum, Bindings> line{GL_TEXTURE_1D, bindings<GL_TEXTURE_1D>()};
    const std::pair<GLenum, Bindings> volume{GL_TEXTURE_3D, bindings<GL_TEXTURE_3D>()};
    const std::pair<GLenum, Bindings> cube{GL_TEXTURE_CUBE_MAP, bindings<GL_TEXTURE_CUBE_MAP>()};
    const std::pair<GLenum, Bindings> rectangle{GL_TEXTURE_RECTANGLE,
                                                bindings<GL_TEXTURE_RECTANGLE>()};
    return {
        textureOfUnit({"Texture1D"}, {line}),
        textureOfUnit({"Texture2D"}, {flat}),
        textureOfUnit({"Texture3D"}, {volume}),
        textureOfUnit({"TextureCubeMap"}, {cube}),
        textureOfUnit({"TextureRectangle"}, {rectangle}),
        // Direct3D's stage takes the texture at the target of the sampler that reads it.
        textureOfUnit({"Texture"}, {flat, line, volume, cube, rectangle}),
    };
}

} // namespace translations

GLenum bindingOf(GLenum target) {
    switch (target) {
    case GL_TEXTURE_1D:
        return GL_TEXTURE_BINDING_1D;
    case GL_TEXTURE_3D:
        return GL_TEXTURE_BINDING_3D;
    case GL_TEXTURE_CUBE_MAP:
        return GL_TEXTURE_BINDING_CUBE_MAP;
    case GL_TEXTURE_RECTANGLE:
        return GL_TEXTURE_BINDING_RECTANGLE;
    case GL_TEXTURE_1D_ARRAY:
        return GL_TEXTURE_BINDING_1D_ARRAY;
    case GL_TEXTURE_2D_ARRAY:
        return GL_TEXTURE_BINDING_2D_ARRAY;
    case GL_TEXTURE_CUBE_MAP_ARRAY:
        return GL_TEXTURE_BINDING_CUBE_MAP_ARRAY;
    default:
        return GL_TEXTURE_BINDING_2D;
    }
}

} // namespace kestrane::cg::runtime
