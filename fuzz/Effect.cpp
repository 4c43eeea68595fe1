// An effect from outside: it is compiled, every parameter, annotation and sampler state is read and
// written, and each technique is built into GL programs and its passes are set and reset.

#include <support/Quiet.h>

#include <kestrane/cg/cg.h>
#include <offscreen/OffscreenContext.h>

#include <GL/glew.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kestrane::fuzz {
namespace {

using namespace cg;

/// Bounds the work for effects that declare huge arrays; the compiler bounds their memory.
constexpr int elementsVisited = 64;
constexpr int componentsTouched = 4096;

struct Workshop {
    offscreen::OffscreenContext gl{8, 8};
    CGcontext context = cgCreateContext();

    Workshop() { cgGLRegisterStates(context); }
};

Workshop& workshop() {
    static Workshop instance;
    return instance;
}

void readAnnotations(CGannotation annotation) {
    for (; annotation; annotation = cgGetNextAnnotation(annotation)) {
        cgGetAnnotationName(annotation);
        cgGetAnnotationType(annotation);
        cgGetStringAnnotationValue(annotation);
        int count = 0;
        cgGetFloatAnnotationValues(annotation, &count);
        cgGetIntAnnotationValues(annotation, &count);
        cgGetBoolAnnotationValues(annotation, &count);
        cgGetStringAnnotationValues(annotation, &count);
    }
}

void touchValues(CGparameter parameter) {
    const int components =
        std::min(std::max(1, cgGetArrayTotalSize(parameter)) * cgGetParameterRows(parameter) *
                     cgGetParameterColumns(parameter),
                 componentsTouched);
    std::vector<float> floats(components);
    std::vector<int> ints(components);
    cgGetParameterValuefc(parameter, components, floats.data());
    cgGetParameterValueic(parameter, components, ints.data());
    cgSetParameterValuefc(parameter, components, floats.data());
    cgSetParameter4f(parameter, 1, 2, 3, 4);
    const float matrices[2][16] = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
                                   {0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 4, 5, 6, 1}};
    cgSetMatrixParameterfc(parameter, matrices[0]);
    cgGLSetMatrixParameterArrayfc(parameter, 0, 2, matrices[0]);
}

void readSamplerStates(CGparameter sampler) {
    for (CGstateassignment assignment = cgGetFirstSamplerStateAssignment(sampler); assignment;
         assignment = cgGetNextStateAssignment(assignment)) {
        cgGetStateName(cgGetSamplerStateAssignmentState(assignment));
        cgGetTextureStateAssignmentValue(assignment);
    }
    cgSetSamplerState(sampler);
}

void visit(CGparameter parameter, int depth) {
    for (int visited = 0; parameter && visited < elementsVisited;
         parameter = cgGetNextParameter(parameter), ++visited) {
        cgGetParameterName(parameter);
        cgGetParameterSemantic(parameter);
        cgGetTypeString(cgGetParameterType(parameter));
        cgGetParameterBaseType(parameter);
        cgGetParameterNamedType(parameter);
        cgGetArraySize(parameter, 0);
        cgGetArrayType(parameter);
        readAnnotations(cgGetFirstParameterAnnotation(parameter));
        readSamplerStates(parameter);
        touchValues(parameter);
        if (depth < 4 && cgGetArrayTotalSize(parameter) > 0)
            visit(cgGetArrayParameter(parameter, 0), depth + 1);
    }
}

void buildTechniques(CGeffect effect) {
    for (CGtechnique technique = cgGetFirstTechnique(effect); technique;
         technique = cgGetNextTechnique(technique)) {
        cgGetTechniqueName(technique);
        readAnnotations(cgGetFirstTechniqueAnnotation(technique));
        if (!cgValidateTechnique(technique))
            continue;
        CGpass last = nullptr;
        for (CGpass pass = cgGetFirstPass(technique); pass; pass = cgGetNextPass(pass)) {
            readAnnotations(cgGetFirstPassAnnotation(pass));
            cgSetPassState(pass);
            last = pass;
        }
        if (last)
            cgResetPassState(last);
    }
}

} // namespace
} // namespace kestrane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kestrane::fuzz;
    using namespace kestrane::cg;
    quieten();
    const Workshop& place = workshop();
    const std::string source(reinterpret_cast<const char*>(data), size);

    const CGeffect effect = cgCreateEffect(place.context, source.c_str(), nullptr);
    if (effect) {
        visit(cgGetFirstEffectParameter(effect), 0);
        buildTechniques(effect);
        cgDestroyEffect(effect);
    }
    cgGetError();
    if (const GLenum error = glGetError(); error != GL_NO_ERROR)
        fail("The effect left the GL error " + std::to_string(error));
    return 0;
}
