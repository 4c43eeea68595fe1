#include <kestrane/cg/cg.h>

#include <kestrane/cg/runtime/detail/Context.h>

namespace kestrane::cg {

using namespace runtime;
using language::TypeKind;

namespace {

constexpr int maxSharedLeaves = 1 << 20;

Parameter* parameterOfKind(CGparameter handle, TypeKind kind) {
    Parameter* parameter = Parameter::from(handle);
    return parameter && require(parameter->type->kind == kind, CG_WRONG_TYPE_ERROR) ? parameter
                                                                                    : nullptr;
}

/// A plain `sampler` counts as the kind that it is looked up as.
CGtype typeOf(const Parameter& parameter, CGtype otherwise) {
    const bool isSampler = parameter.type->kind == TypeKind::Sampler;
    return isSampler ? codeOf(parameter.leaf(0).sampler) : otherwise;
}

CGparameter share(Context& context, language::TypePtr type) {
    language::Parameter declaration;
    declaration.value.type = std::move(type);
    return context.sharedParameters.emplace_back(context, nullptr, declaration).handle();
}

const SamplerStates* statesOf(CGparameter handle) {
    const Parameter* sampler = parameterOfKind(handle, TypeKind::Sampler);
    return sampler ? sampler->samplerStates() : nullptr;
}

} // namespace

CGparameter cgGetFirstEffectParameter(CGeffect effect) {
    return ask<Effect>(effect, [](auto& own) { return firstHandle(own.parameters); });
}

CGparameter cgGetNextParameter(CGparameter parameter) {
    return ask<Parameter>(parameter, [](auto& own) { return handleOf(own.following()); });
}

CGparameter cgGetEffectParameterBySemantic(CGeffect handle, const char* semantic) {
    const Effect* effect = Effect::from(handle);
    if (!effect || !semantic || !*semantic)
        return nullptr;
    return findHandle(effect->parameters, [semantic](const Parameter& parameter) {
        return equalInAnyCase(parameter.semantic, semantic);
    });
}

CGparameter cgGetNamedStructParameter(CGparameter handle, const char* name) {
    Parameter* parameter = parameterOfKind(handle, TypeKind::Struct);
    for (int i = 0; parameter && name && i < parameter->childCount(); ++i)
        if (parameter->type->fields[i].name == name)
            return parameter->child(i).handle();
    return nullptr;
}

CGparameter cgGetArrayParameter(CGparameter handle, int index) {
    Parameter* array = parameterOfKind(handle, TypeKind::Array);
    if (!array || !require(index >= 0 && index < array->childCount(), CG_OUT_OF_BOUNDS_ERROR))
        return nullptr;
    return array->child(index).handle();
}

const char* cgGetParameterName(CGparameter handle) {
    const Parameter* parameter = Parameter::from(handle);
    return parameter ? parameter->name.c_str() : "";
}

const char* cgGetParameterSemantic(CGparameter handle) {
    const Parameter* parameter = Parameter::from(handle);
    return parameter ? parameter->semantic.c_str() : "";
}

CGtype cgGetParameterType(CGparameter parameter) {
    return ask<Parameter>(parameter, [](auto& own) { return typeOf(own, codeOf(*own.type)); });
}

CGtype cgGetParameterBaseType(CGparameter parameter) {
    return ask<Parameter>(parameter,
                          [](auto& own) { return typeOf(own, baseCodeOf(*own.elementType)); });
}

CGtype cgGetParameterNamedType(CGparameter handle) {
    const Parameter* parameter = Parameter::from(handle);
    if (parameter && parameter->type->kind == TypeKind::Struct)
        return parameter->context.userTypes.codeOf(parameter->type);
    return cgGetParameterType(handle);
}

int cgGetParameterRows(CGparameter parameter) {
    return ask<Parameter>(parameter, [](auto& own) { return own.elementType->rows; });
}

int cgGetParameterColumns(CGparameter parameter) {
    return ask<Parameter>(parameter, [](auto& own) { return own.elementType->columns; });
}

int cgGetArraySize(CGparameter handle, int dimension) {
    const Parameter* array = parameterOfKind(handle, TypeKind::Array);
    if (!array)
        return 0;
    const language::Type* type = array->type.get();
    for (; dimension > 0 && type->element->kind == TypeKind::Array; --dimension)
        type = type->element.get();
    return require(dimension == 0, CG_OUT_OF_BOUNDS_ERROR) ? type->length : 0;
}

int cgGetArrayTotalSize(CGparameter handle) {
    const Parameter* array = Parameter::from(handle);
    if (!array || array->type->kind != TypeKind::Array)
        return 0;
    return array->type->leafCount / std::max(1, array->elementType->leafCount);
}

CGtype cgGetArrayType(CGparameter handle) {
    const Parameter* array = parameterOfKind(handle, TypeKind::Array);
    return array ? array->context.userTypes.codeOf(array->elementType) : CG_UNKNOWN_TYPE;
}

void cgGLSetTextureParameter(CGparameter handle, unsigned texture) {
    if (Parameter* sampler = parameterOfKind(handle, TypeKind::Sampler))
        sampler->setTexture(texture);
}

CGparameter cgCreateParameter(CGcontext handle, CGtype code) {
    Context* context = Context::from(handle);
    if (!context)
        return nullptr;
    const language::TypePtr type = context->userTypes.typeOf(code);
    return require(type != nullptr, CG_WRONG_TYPE_ERROR) ? share(*context, type) : nullptr;
}

CGparameter cgCreateParameterArray(CGcontext handle, CGtype code, int length) {
    Context* context = Context::from(handle);
    if (!context)
        return nullptr;
    const language::TypePtr element = context->userTypes.typeOf(code);
    if (!require(element != nullptr, CG_WRONG_TYPE_ERROR))
        return nullptr;
    const int maxLength = maxSharedLeaves / std::max(1, element->leafCount);
    if (!require(length > 0 && length <= maxLength, CG_INVALID_ARGUMENT_ERROR))
        return nullptr;
    return share(*context, language::arrayType(element, length));
}

CGtype cgGetNamedUserType(CGeffect handle, const char* name) {
    const Effect* effect = Effect::from(handle);
    if (!effect || !name)
        return CG_UNKNOWN_TYPE;
    const auto& declared = effect->compiled().userTypes;
    const auto found = declared.find(name);
    return found == declared.end() ? CG_UNKNOWN_TYPE
                                   : effect->context.userTypes.codeOf(found->second);
}

void cgConnectParameter(CGparameter fromHandle, CGparameter toHandle) {
    Parameter* from = Parameter::from(fromHandle);
    Parameter* to = Parameter::from(toHandle);
    if (!from || !to)
        return;
    const bool sharedToEffect = !from->effect && to->effect && &from->context == &to->context;
    if (require(sharedToEffect, CG_INVALID_ARGUMENT_ERROR) &&
        require(sameType(*from->type, *to->type), CG_WRONG_TYPE_ERROR))
        to->connectTo(*from);
}

CGstateassignment cgGetFirstSamplerStateAssignment(CGparameter sampler) {
    const SamplerStates* states = statesOf(sampler);
    return states ? firstHandle(states->assignments()) : nullptr;
}

CGstateassignment cgGetNextStateAssignment(CGstateassignment assignment) {
    return ask<SamplerAssignment>(assignment, [](auto& own) { return handleOf(own.next); });
}

CGstateassignment cgGetNamedSamplerStateAssignment(CGparameter sampler, const char* name) {
    const SamplerStates* states = statesOf(sampler);
    if (!states || !name)
        return nullptr;
    return findHandle(states->assignments(), [name](const SamplerAssignment& assignment) {
        return assignment.state ? assignment.state->syntax.isNamed(name)
                                : equalInAnyCase(assignment.name, name);
    });
}

// A state has only its name to tell, and the assignment knows that: the two share a handle.
CGstate cgGetSamplerStateAssignmentState(CGstateassignment assignment) {
    return SamplerAssignment::from(assignment) ? reinterpret_cast<CGstate>(assignment) : nullptr;
}

const char* cgGetStateName(CGstate state) {
    const auto* assignment = SamplerAssignment::from(reinterpret_cast<CGstateassignment>(state));
    return assignment ? assignment->name.c_str() : "";
}

CGparameter cgGetTextureStateAssignmentValue(CGstateassignment assignment) {
    return ask<SamplerAssignment>(assignment, [](auto& own) { return own.texture(); });
}

void cgSetSamplerState(CGparameter handle) {
    Parameter* sampler = parameterOfKind(handle, TypeKind::Sampler);
    SamplerStates* states = sampler ? sampler->samplerStates() : nullptr;
    // A buffer's texels are read as they are.
    if (states && sampler->leaf(0).sampler != language::SamplerKind::Buffer) {
        states->apply(textureTarget(sampler->leaf(0).sampler), sampler->context.textureOwnStates);
        sampler->context.passes.updateTextures();
    }
}

} // namespace kestrane::cg
