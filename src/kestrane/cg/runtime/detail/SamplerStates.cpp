#include <kestrane/cg/runtime/detail/SamplerStates.h>

#include <kestrane/cg/runtime/detail/Effect.h>
#include <kestrane/cg/runtime/detail/TextureStates.h>

namespace kestrane::cg::runtime {

namespace {

constexpr std::string_view textureState = "Texture";
constexpr std::string_view mipFilterState = "MipFilter";

std::vector<SamplerState> listSamplerStates() {
    const Enumerants number;
    const Enumerants filters{{"Nearest", GL_NEAREST},
                             {"Point", GL_NEAREST},
                             {"None", GL_NEAREST},
                             {"Linear", GL_LINEAR},
                             {"Anisotropic", GL_LINEAR},
                             {"NearestMipmapNearest", GL_NEAREST_MIPMAP_NEAREST},
                             {"LinearMipmapNearest", GL_LINEAR_MIPMAP_NEAREST},
                             {"NearestMipmapLinear", GL_NEAREST_MIPMAP_LINEAR},
                             {"LinearMipmapLinear", GL_LINEAR_MIPMAP_LINEAR}};
    const Enumerants mipFilters{{"None", GL_NONE},
                                {"Nearest", GL_NEAREST},
                                {"Point", GL_NEAREST},
                                {"Linear", GL_LINEAR},
                                {"Anisotropic", GL_LINEAR}};
    const auto wrapping = [](GLenum clamp) {
        return Enumerants{{"Repeat", GL_REPEAT},
                          {"Wrap", GL_REPEAT},
                          {"Clamp", clamp},
                          {"ClampToEdge", GL_CLAMP_TO_EDGE},
                          {"ClampToBorder", GL_CLAMP_TO_BORDER},
                          {"Border", GL_CLAMP_TO_BORDER},
                          {"MirroredRepeat", GL_MIRRORED_REPEAT},
                          {"Mirror", GL_MIRRORED_REPEAT},
                          {"MirrorOnce", GL_MIRROR_CLAMP_TO_EDGE},
                          {"MirrorClamp", GL_MIRROR_CLAMP_EXT},
                          {"MirrorClampToEdge", GL_MIRROR_CLAMP_TO_EDGE},
                          {"MirrorClampToBorder", GL_MIRROR_CLAMP_TO_BORDER_EXT}};
    };
    // GL's Clamp blends the border in; that of the Address states stops at the edge.
    const Enumerants wraps = wrapping(GL_CLAMP);
    const Enumerants addresses = wrapping(GL_CLAMP_TO_EDGE);
    const Enumerants compareModes{{"None", GL_NONE},
                                  {"CompareRToTexture", GL_COMPARE_R_TO_TEXTURE},
                                  {"CompareRefToTexture", GL_COMPARE_R_TO_TEXTURE}};
    const Enumerants depthModes{
        {"Alpha", GL_ALPHA}, {"Intensity", GL_INTENSITY}, {"Luminance", GL_LUMINANCE}};

    return {
        {{{textureState}, {}}, 0},
        {{{mipFilterState}, {mipFilters}}, 0},
        {{{"MinFilter"}, {filters}}, GL_TEXTURE_MIN_FILTER},
        {{{"MagFilter"}, {filters}}, GL_TEXTURE_MAG_FILTER},
        {{{"WrapS"}, {wraps}}, GL_TEXTURE_WRAP_S},
        {{{"WrapT"}, {wraps}}, GL_TEXTURE_WRAP_T},
        {{{"WrapR"}, {wraps}}, GL_TEXTURE_WRAP_R},
        {{{"AddressU"}, {addresses}}, GL_TEXTURE_WRAP_S},
        {{{"AddressV"}, {addresses}}, GL_TEXTURE_WRAP_T},
        {{{"AddressW"}, {addresses}}, GL_TEXTURE_WRAP_R},
        {{{"LODBias", "MipMapLodBias"}, {number}}, GL_TEXTURE_LOD_BIAS},
        {{{"MinMipLevel"}, {number}}, GL_TEXTURE_MIN_LOD},
        {{{"MaxMipLevel"}, {number}}, GL_TEXTURE_MAX_LOD},
        {{{"MaxAnisotropy"}, {number}}, GL_TEXTURE_MAX_ANISOTROPY_EXT},
        {{{"GenerateMipmap"}, {number}}, GL_GENERATE_MIPMAP},
        {{{"CompareMode"}, {compareModes}}, GL_TEXTURE_COMPARE_MODE},
        {{{"CompareFunc"}, {comparisons()}}, GL_TEXTURE_COMPARE_FUNC},
        {{{"DepthMode"}, {depthModes}}, GL_DEPTH_TEXTURE_MODE},
        {{{"BorderColor"}, {number, number, number, number}}, GL_TEXTURE_BORDER_COLOR},
        {{{"SRGBTexture"}, {number}}, GL_TEXTURE_SRGB_DECODE_EXT},
    };
}

GLint withMipFilter(GLint filter, GLint mipFilter) {
    const bool nearest = filter == GL_NEAREST || filter == GL_NEAREST_MIPMAP_NEAREST ||
                         filter == GL_NEAREST_MIPMAP_LINEAR;
    if (mipFilter == GL_NEAREST)
        return nearest ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_NEAREST;
    if (mipFilter == GL_LINEAR)
        return nearest ? GL_NEAREST_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_LINEAR;
    return nearest ? GL_NEAREST : GL_LINEAR;
}

void setMipFilter(GLenum target, GLint mipFilter) {
    GLint filter = GL_LINEAR;
    glGetTexParameteriv(target, GL_TEXTURE_MIN_FILTER, &filter);
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, withMipFilter(filter, mipFilter));
}

/// GL's own state acts only on images that arrive later.
void setMipmapGeneration(GLenum target, bool generate) {
    glTexParameteri(target, GL_GENERATE_MIPMAP, generate);
    GLint width = 0;
    glGetTexLevelParameteriv(imageTarget(target), 0, GL_TEXTURE_WIDTH, &width);
    if (generate && width > 0)
        glGenerateMipmap(target);
}

/// Rectangle textures have no mipmaps and cannot repeat.
GLint forRectangle(GLenum parameter, GLint value) {
    switch (parameter) {
    case GL_TEXTURE_MIN_FILTER:
        return withMipFilter(value, GL_NONE);
    case GL_TEXTURE_WRAP_S:
    case GL_TEXTURE_WRAP_T:
    case GL_TEXTURE_WRAP_R:
        return value == GL_CLAMP || value == GL_CLAMP_TO_BORDER ? value : GL_CLAMP_TO_EDGE;
    default:
        return value;
    }
}

/// Where a sampler's states go: a texture or a sampler object, which take the same parameters.
struct Destination {
    GLenum target;
    GLuint sampler = 0;

    void integer(GLenum parameter, GLint value) const {
        if (sampler)
            glSamplerParameteri(sampler, parameter, value);
        else
            glTexParameteri(target, parameter, value);
    }

    void reals(GLenum parameter, const GLfloat* values) const {
        if (sampler)
            glSamplerParameterfv(sampler, parameter, values);
        else
            glTexParameterfv(target, parameter, values);
    }
};

/// The states that a sampler object has, apart from those that need an extension.
constexpr GLenum integerParameters[]{
    GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER,   GL_TEXTURE_WRAP_S,      GL_TEXTURE_WRAP_T,
    GL_TEXTURE_WRAP_R,     GL_TEXTURE_COMPARE_MODE, GL_TEXTURE_COMPARE_FUNC};
constexpr GLenum realParameters[]{GL_TEXTURE_MIN_LOD, GL_TEXTURE_MAX_LOD, GL_TEXTURE_LOD_BIAS,
                                  GL_TEXTURE_BORDER_COLOR};

/// Those of the states above that a sampler writes into a texture and may find there.
std::vector<GLenum> listOwnedParameters() {
    std::vector<GLenum> parameters(std::begin(integerParameters), std::end(integerParameters));
    parameters.insert(parameters.end(), std::begin(realParameters), std::end(realParameters));
    if (GLEW_EXT_texture_filter_anisotropic)
        parameters.push_back(GL_TEXTURE_MAX_ANISOTROPY_EXT);
    if (GLEW_EXT_texture_sRGB_decode)
        parameters.push_back(GL_TEXTURE_SRGB_DECODE_EXT);
    return parameters;
}

/// Listed once, when a context has loaded the extensions.
const std::vector<GLenum>& ownedParameters() {
    static const std::vector<GLenum> parameters = listOwnedParameters();
    return parameters;
}

GLuint boundTexture(GLenum target) {
    GLint texture = 0;
    glGetIntegerv(bindingOf(target), &texture);
    return static_cast<GLuint>(texture);
}

TextureOwnStates::Value textureValue(GLenum target, GLenum parameter) {
    TextureOwnStates::Value value{};
    glGetTexParameterfv(target, parameter, value.data());
    return value;
}

void copyTextureStates(GLenum target, GLuint sampler) {
    for (const GLenum parameter : integerParameters) {
        GLint value = 0;
        glGetTexParameteriv(target, parameter, &value);
        glSamplerParameteri(sampler, parameter, value);
    }
    for (const GLenum parameter : realParameters) {
        std::array<GLfloat, 4> values{};
        glGetTexParameterfv(target, parameter, values.data());
        glSamplerParameterfv(sampler, parameter, values.data());
    }
    if (GLEW_EXT_texture_filter_anisotropic) {
        GLfloat value = 1;
        glGetTexParameterfv(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, &value);
        glSamplerParameterf(sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT, value);
    }
    if (GLEW_EXT_texture_sRGB_decode) {
        GLint value = GL_DECODE_EXT;
        glGetTexParameteriv(target, GL_TEXTURE_SRGB_DECODE_EXT, &value);
        glSamplerParameteri(sampler, GL_TEXTURE_SRGB_DECODE_EXT, value);
    }
}

void setParameter(const Destination& destination, GLenum parameter, const Values& values) {
    const GLenum target = destination.target;
    const std::array<GLfloat, 4> reals{GLfloat(values[0]), GLfloat(values[1]), GLfloat(values[2]),
                                       GLfloat(values[3])};
    const GLint word = toInt(values[0]);
    const bool isRectangle = target == GL_TEXTURE_RECTANGLE;
    switch (parameter) {
    case GL_TEXTURE_MAG_FILTER:
        return destination.integer(parameter, withMipFilter(word, GL_NONE));
    case GL_TEXTURE_MAX_ANISOTROPY_EXT: {
        const GLfloat largest = std::max(1.0f, reals[0]);
        if (GLEW_EXT_texture_filter_anisotropic)
            destination.reals(parameter, &largest);
        return;
    }
    case GL_TEXTURE_SRGB_DECODE_EXT:
        if (GLEW_EXT_texture_sRGB_decode)
            destination.integer(parameter, word ? GL_DECODE_EXT : GL_SKIP_DECODE_EXT);
        return;
    // These belong to the texture's images, not to the way they are sampled.
    case GL_GENERATE_MIPMAP:
        if (!destination.sampler)
            setMipmapGeneration(target, values[0] != 0 && !isRectangle);
        return;
    case GL_DEPTH_TEXTURE_MODE:
        if (!destination.sampler)
            glTexParameteri(target, parameter, word);
        return;
    case GL_TEXTURE_LOD_BIAS:
    case GL_TEXTURE_MIN_LOD:
    case GL_TEXTURE_MAX_LOD:
    case GL_TEXTURE_BORDER_COLOR:
        return destination.reals(parameter, reals.data());
    default:
        destination.integer(parameter, isRectangle ? forRectangle(parameter, word) : word);
    }
}

} // namespace

void TextureOwnStates::restore(GLenum target) {
    const GLuint texture = boundTexture(target);
    if (texture == 0)
        return;
    States& states = textures_[texture];
    for (const GLenum parameter : ownedParameters()) {
        const Value present = textureValue(target, parameter);
        const auto known = std::find_if(states.begin(), states.end(),
                                        [&](const auto& each) { return each.first == parameter; });
        if (known == states.end()) {
            states.push_back({parameter, {present, present}});
        } else if (present == known->second.value) {
            glTexParameterfv(target, parameter, known->second.owners.data());
        } else {
            // The owner has set it since.
            known->second = {present, present};
        }
    }
}

void TextureOwnStates::noteWritten(GLenum target) {
    const auto found = textures_.find(boundTexture(target));
    if (found == textures_.end())
        return;
    for (auto& [parameter, written] : found->second)
        written.value = textureValue(target, parameter);
}

const SamplerState* findSamplerState(std::string_view name) {
    static const std::vector<SamplerState> table = listSamplerStates();
    return findState(table, name);
}

GLenum textureTarget(language::SamplerKind sampler) {
    switch (sampler) {
    case language::SamplerKind::Texture1D:
        return GL_TEXTURE_1D;
    case language::SamplerKind::Texture3D:
        return GL_TEXTURE_3D;
    case language::SamplerKind::Rectangle:
        return GL_TEXTURE_RECTANGLE;
    case language::SamplerKind::Cube:
        return GL_TEXTURE_CUBE_MAP;
    case language::SamplerKind::Array1D:
        return GL_TEXTURE_1D_ARRAY;
    case language::SamplerKind::Array2D:
        return GL_TEXTURE_2D_ARRAY;
    case language::SamplerKind::CubeArray:
        return GL_TEXTURE_CUBE_MAP_ARRAY;
    case language::SamplerKind::Buffer:
        return GL_TEXTURE_BUFFER;
    default:
        return GL_TEXTURE_2D;
    }
}

GLenum imageTarget(GLenum target) {
    return target == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_CUBE_MAP_POSITIVE_X : target;
}

SamplerAssignment::SamplerAssignment(Effect& effect, const language::StateAssignment& source)
    : effect(effect), source(source), state(findSamplerState(source.name)),
      name(state ? state->syntax.names.front() : source.name) {}

CGparameter SamplerAssignment::texture() const {
    if (name != textureState || source.parameter < 0)
        return nullptr;
    const Parameter& named = effect.parameter(source.parameter);
    return named.type->kind == language::TypeKind::Texture ? named.handle() : nullptr;
}

GLSampler::~GLSampler() {
    if (!name_ || !glIsSampler(name_))
        return;
    std::array<char, 64> found{};
    if (GLEW_KHR_debug)
        glGetObjectLabel(GL_SAMPLER, name_, found.size(), nullptr, found.data());
    if (!GLEW_KHR_debug || label() == found.data())
        glDeleteSamplers(1, &name_);
}

GLuint GLSampler::make() {
    if (name_)
        return name_;
    if (GLEW_ARB_direct_state_access) {
        glCreateSamplers(1, &name_);
    } else {
        // GL makes the object only when it is first bound, and cannot label it before.
        GLint unit = GL_TEXTURE0;
        glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
        GLint bound = 0;
        glGetIntegerv(GL_SAMPLER_BINDING, &bound);
        glGenSamplers(1, &name_);
        glBindSampler(unit - GL_TEXTURE0, name_);
        glBindSampler(unit - GL_TEXTURE0, bound);
    }
    if (GLEW_KHR_debug)
        glObjectLabel(GL_SAMPLER, name_, -1, label().c_str());
    return name_;
}

std::string GLSampler::label() const {
    return "Kestrane sampler " + std::to_string(reinterpret_cast<std::uintptr_t>(this));
}

SamplerStates::SamplerStates(Effect& effect, const std::vector<language::StateAssignment>& block) {
    for (const language::StateAssignment& assignment : block) {
        const SamplerAssignment& added = append(assignments_, effect, assignment);
        if (added.state && (added.state->parameter == GL_TEXTURE_COMPARE_MODE ||
                            added.state->parameter == GL_TEXTURE_COMPARE_FUNC))
            namesComparison_ = true;
    }
}

std::string SamplerStates::fault() const {
    for (const SamplerAssignment& assignment : assignments_) {
        const StateSyntax* syntax = assignment.state ? &assignment.state->syntax : nullptr;
        std::string fault = assignment.name == textureState ? assignment.source.error
                                                            : findFault(assignment.source, syntax);
        if (!fault.empty())
            return fault;
    }
    return {};
}

void SamplerStates::apply(GLenum target, TextureOwnStates& ownStates) {
    ownStates.restore(target);
    std::optional<GLint> mipFilter;
    for (const SamplerAssignment& assignment : assignments_) {
        if (!assignment.state || assignment.name == textureState)
            continue;
        const std::optional<Values> values =
            assignment.effect.valuesOf(assignment.source, assignment.state->syntax);
        if (values && assignment.name == mipFilterState)
            mipFilter = toInt(values->front());
        else if (values)
            setParameter({target}, assignment.state->parameter, *values);
    }
    // GL has one state for both filters, and the effect may name them in either order.
    if (mipFilter && target != GL_TEXTURE_RECTANGLE)
        setMipFilter(target, *mipFilter);

    // The texture now has what the sampler is to have; a sampler of it set up later may differ.
    ownStates.noteWritten(target);
    const GLuint sampler = sampler_.make();
    copyTextureStates(target, sampler);
    glGetSamplerParameteriv(sampler, GL_TEXTURE_COMPARE_MODE, &compareMode_);
    glGetSamplerParameteriv(sampler, GL_TEXTURE_COMPARE_FUNC, &compareFunction_);
}

BoundSampler SamplerStates::follow(GLenum target) const {
    const GLuint sampler = sampler_.name();
    if (!sampler || namesComparison_) {
        GLint mode = compareMode_;
        if (!sampler)
            glGetTexParameteriv(target, GL_TEXTURE_COMPARE_MODE, &mode);
        return {sampler, mode};
    }
    GLint mode = GL_NONE;
    glGetTexParameteriv(target, GL_TEXTURE_COMPARE_MODE, &mode);
    if (std::exchange(compareMode_, mode) != mode)
        glSamplerParameteri(sampler, GL_TEXTURE_COMPARE_MODE, mode);
    if (mode == GL_NONE)
        return {sampler, mode};
    GLint function = GL_LEQUAL;
    glGetTexParameteriv(target, GL_TEXTURE_COMPARE_FUNC, &function);
    if (std::exchange(compareFunction_, function) != function)
        glSamplerParameteri(sampler, GL_TEXTURE_COMPARE_FUNC, function);
    return {sampler, mode};
}

} // namespace kestrane::cg::runtime
