#include <kestrane/engine/fx/detail/Support.h>

#include <kestrane/core/logger/LoggerSetUp.h>

#include <GL/glew.h>

namespace kestrane::engine::fx::detail {

using namespace cg;

namespace {

GLenum textureTargetOf(CGparameter sampler) {
    switch (cgGetParameterNamedType(sampler)) {
    case CG_SAMPLER1D:
        return GL_TEXTURE_1D;
    case CG_SAMPLER2D:
        return GL_TEXTURE_2D;
    case CG_SAMPLERCUBE:
        return GL_TEXTURE_CUBE_MAP;
    default:
        return GL_NONE;
    }
}

} // namespace

void log(const std::string& message) {
    core::logger::Logger logger;
    core::logger::setUpLogger(logger, core::logger::logs::fxManager);
    logger.log(message);
}

void discardCgErrors() {
    CGerror ignored = cgGetError();
    cgGetLastErrorString(&ignored);
}

std::vector<CGparameter> parametersOf(CGeffect effect) {
    std::vector<CGparameter> parameters;
    for (CGparameter p = cgGetFirstEffectParameter(effect); p; p = cgGetNextParameter(p))
        parameters.push_back(p);
    return parameters;
}

std::vector<CGannotation> annotationsOf(CGparameter parameter) {
    std::vector<CGannotation> annotations;
    for (CGannotation a = cgGetFirstParameterAnnotation(parameter); a; a = cgGetNextAnnotation(a))
        annotations.push_back(a);
    return annotations;
}

std::optional<std::string> textOf(CGannotation annotation) {
    if (const char* text = annotation ? cgGetStringAnnotationValue(annotation) : nullptr)
        return text;
    return std::nullopt;
}

std::string textureNameOf(CGparameter sampler) {
    const CGstateassignment state = cgGetNamedSamplerStateAssignment(sampler, "Texture");
    const CGparameter texture = state ? cgGetTextureStateAssignmentValue(state) : nullptr;
    return texture ? cgGetParameterName(texture) : "";
}

void setUpSampler(CGparameter sampler, unsigned texture) {
    cgGLSetTextureParameter(sampler, texture);
    if (const GLenum target = textureTargetOf(sampler); target != GL_NONE) {
        glBindTexture(target, texture);
        cgSetSamplerState(sampler);
        glBindTexture(target, 0);
    }
}

} // namespace kestrane::engine::fx::detail
