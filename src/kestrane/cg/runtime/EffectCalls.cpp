#include <kestrane/cg/cg.h>

#include <kestrane/cg/language/detail/Preprocessor.h>
#include <kestrane/cg/runtime/detail/Context.h>

namespace kestrane::cg {

using namespace runtime;

namespace {

std::optional<int> lookUpEnumerant(bool inSampler, const std::string& name,
                                   const std::string& word) {
    if (inSampler) {
        const SamplerState* state = findSamplerState(name);
        return state ? state->syntax.enumerant(word) : std::nullopt;
    }
    const PassState* state = findPassState(name);
    return state ? state->syntax.enumerant(word) : std::nullopt;
}

language::Compilation compile(const char* source, const char* const* options) {
    std::vector<std::string> optionList;
    for (; options && *options; ++options)
        optionList.emplace_back(*options);
    const language::PreprocessedSource preprocessed = language::preprocess(source, optionList);
    if (!preprocessed.errors.empty())
        return {nullptr, preprocessed.errors};
    return language::compileEffect(preprocessed.text, lookUpEnumerant);
}

std::optional<language::Stage> stageOf(CGdomain domain) {
    switch (domain) {
    case CG_VERTEX_DOMAIN:
        return language::Stage::Vertex;
    case CG_FRAGMENT_DOMAIN:
        return language::Stage::Fragment;
    case CG_GEOMETRY_DOMAIN:
        return language::Stage::Geometry;
    case CG_TESSELLATION_CONTROL_DOMAIN:
        return language::Stage::TessellationControl;
    case CG_TESSELLATION_EVALUATION_DOMAIN:
        return language::Stage::TessellationEvaluation;
    }
    return std::nullopt;
}

} // namespace

CGcontext cgCreateContext() {
    return (new Context)->handle();
}

void cgDestroyContext(CGcontext context) {
    delete Context::from(context);
}

void cgGLRegisterStates(CGcontext handle) {
    if (Context* context = Context::from(handle))
        context->knowsStates = true;
}

void cgGLSetManageTextureParameters(CGcontext handle, CGbool manage) {
    if (Context* context = Context::from(handle))
        context->managesTextures = manage;
}

void cgGLHoldPassUpdates(CGcontext handle, CGbool hold) {
    if (Context* context = Context::from(handle))
        context->passes.holdValues(hold != CG_FALSE);
}

void cgSetParameterSettingMode(CGcontext context, CGenum mode) {
    if (Context::from(context))
        require(mode == CG_IMMEDIATE_PARAMETER_SETTING, CG_INVALID_ARGUMENT_ERROR);
}

const char* cgGetLastListing(CGcontext handle) {
    const Context* context = Context::from(handle);
    return context && !context->listing.empty() ? context->listing.c_str() : nullptr;
}

CGeffect cgCreateEffect(CGcontext handle, const char* source, const char* const* options) {
    Context* context = Context::from(handle);
    if (!context || !require(source, CG_INVALID_ARGUMENT_ERROR))
        return nullptr;
    language::Compilation compilation = compile(source, options);
    context->listing = std::move(compilation.listing);
    if (!require(compilation.effect != nullptr, CG_COMPILER_ERROR))
        return nullptr;
    return context->effects.emplace_back(*context, std::move(compilation.effect)).handle();
}

void cgDestroyEffect(CGeffect handle) {
    const Effect* effect = Effect::from(handle);
    if (!effect)
        return;
    Context& context = effect->context;
    context.passes.end(*effect);
    context.effects.remove_if([effect](const Effect& other) { return &other == effect; });
}

CGtechnique cgGetFirstTechnique(CGeffect effect) {
    return ask<Effect>(effect, [](auto& own) { return firstHandle(own.techniques); });
}

CGtechnique cgGetNextTechnique(CGtechnique technique) {
    return ask<Technique>(technique, [](auto& own) { return handleOf(own.next); });
}

const char* cgGetTechniqueName(CGtechnique handle) {
    const Technique* technique = Technique::from(handle);
    return technique ? technique->name.c_str() : "";
}

CGbool cgValidateTechnique(CGtechnique technique) {
    return ask<Technique>(technique, [](auto& own) { return own.validate(); });
}

CGpass cgGetFirstPass(CGtechnique technique) {
    return ask<Technique>(technique, [](auto& own) { return firstHandle(own.passes); });
}

CGpass cgGetNextPass(CGpass pass) {
    return ask<Pass>(pass, [](auto& own) { return handleOf(own.next); });
}

CGpass cgGetNamedPass(CGtechnique technique, const char* name) {
    return ask<Technique>(technique, [name](auto& own) { return namedHandle(own.passes, name); });
}

CGprogram cgGetPassProgram(CGpass handle, CGdomain domain) {
    const Pass* pass = Pass::from(handle);
    const std::optional<language::Stage> stage = stageOf(domain);
    if (!pass || !require(stage.has_value(), CG_INVALID_ARGUMENT_ERROR))
        return nullptr;

    // No call takes a program, so its handle needs no place in the table.
    const language::Program* program = pass->programOf(*stage);
    return reinterpret_cast<CGprogram>(const_cast<language::Program*>(program));
}

CGbool cgGLIsPassUsingModelView(CGpass handle) {
    Pass* pass = Pass::from(handle);
    return !pass || !pass->technique.validate() || pass->usesModelView();
}

CGbool cgGLIsPassPlacingByModelView(CGpass handle) {
    Pass* pass = Pass::from(handle);
    return !pass || !pass->technique.validate() || pass->placesByModelView();
}

CGbool cgIsTechniqueValidated(CGtechnique handle) {
    const Technique* technique = Technique::from(handle);
    return technique && technique->isValidated();
}

CGbool cgIsParameterUsed(CGparameter parameterHandle, CGtechnique techniqueHandle) {
    const Parameter* parameter = Parameter::from(parameterHandle);
    const Technique* technique = Technique::from(techniqueHandle);
    if (!parameter || !technique || !technique->isValidated())
        return true;
    return std::any_of(technique->passes.begin(), technique->passes.end(),
                       [&](const Pass& pass) { return pass.reads(*parameter); });
}

void cgSetPassState(CGpass handle) {
    Pass* pass = Pass::from(handle);
    if (pass && pass->technique.validate())
        pass->technique.effect.context.passes.set(*pass);
}

void cgResetPassState(CGpass handle) {
    if (const Pass* pass = Pass::from(handle)) {
        pass->technique.effect.context.passes.end(pass->technique);
        glActiveTexture(GL_TEXTURE0);
    }
}

} // namespace kestrane::cg
