#include <kestrane/cg/cg.h>

#include <kestrane/cg/runtime/detail/Context.h>

namespace kestrane::cg {

using namespace runtime;

namespace {

template <typename Owner, typename Handle>
CGannotation firstAnnotation(Handle owner) {
    return ask<Owner>(owner, [](auto& own) { return firstHandle(own.annotations); });
}

template <typename Owner, typename Handle>
CGannotation namedAnnotation(Handle owner, const char* name) {
    return ask<Owner>(owner, [name](auto& own) { return namedHandle(own.annotations, name); });
}

template <typename Value>
const Value* valuesOf(CGannotation handle, std::vector<Value> Annotation::*values, int* count) {
    const Annotation* annotation = Annotation::from(handle);
    const int size = annotation ? static_cast<int>((annotation->*values).size()) : 0;
    if (count)
        *count = size;
    return size > 0 ? (annotation->*values).data() : nullptr;
}

} // namespace

CGannotation cgGetFirstParameterAnnotation(CGparameter parameter) {
    return firstAnnotation<Parameter>(parameter);
}

CGannotation cgGetFirstTechniqueAnnotation(CGtechnique technique) {
    return firstAnnotation<Technique>(technique);
}

CGannotation cgGetFirstPassAnnotation(CGpass pass) {
    return firstAnnotation<Pass>(pass);
}

CGannotation cgGetNextAnnotation(CGannotation annotation) {
    return ask<Annotation>(annotation, [](auto& own) { return handleOf(own.next); });
}

CGannotation cgGetNamedParameterAnnotation(CGparameter parameter, const char* name) {
    return namedAnnotation<Parameter>(parameter, name);
}

CGannotation cgGetNamedTechniqueAnnotation(CGtechnique technique, const char* name) {
    return namedAnnotation<Technique>(technique, name);
}

CGannotation cgGetNamedPassAnnotation(CGpass pass, const char* name) {
    return namedAnnotation<Pass>(pass, name);
}

const char* cgGetAnnotationName(CGannotation handle) {
    const Annotation* annotation = Annotation::from(handle);
    return annotation ? annotation->name.c_str() : "";
}

CGtype cgGetAnnotationType(CGannotation annotation) {
    return ask<Annotation>(annotation, [](auto& own) { return own.type; });
}

const char* cgGetStringAnnotationValue(CGannotation annotation) {
    const char* const* texts = cgGetStringAnnotationValues(annotation, nullptr);
    return texts ? texts[0] : nullptr;
}

const float* cgGetFloatAnnotationValues(CGannotation annotation, int* count) {
    return valuesOf(annotation, &Annotation::floats, count);
}

const int* cgGetIntAnnotationValues(CGannotation annotation, int* count) {
    return valuesOf(annotation, &Annotation::ints, count);
}

const CGbool* cgGetBoolAnnotationValues(CGannotation annotation, int* count) {
    return valuesOf(annotation, &Annotation::bools, count);
}

const char* const* cgGetStringAnnotationValues(CGannotation annotation, int* count) {
    return valuesOf(annotation, &Annotation::texts, count);
}

CGannotation cgCreateParameterAnnotation(CGparameter handle, const char* name, CGtype code) {
    Parameter* parameter = Parameter::from(handle);
    const language::TypePtr type = builtInTypeOf(code);
    if (!parameter || !require(name, CG_INVALID_ARGUMENT_ERROR) ||
        !require(type && type->isNumeric(), CG_WRONG_TYPE_ERROR) ||
        !require(!namedHandle(parameter->annotations, name), CG_DUPLICATE_NAME_ERROR))
        return nullptr;
    const language::Value zero{type, std::vector<double>(type->componentCount), {}};
    return append(parameter->annotations, name, zero).handle();
}

CGbool cgSetBoolAnnotation(CGannotation handle, CGbool value) {
    Annotation* annotation = Annotation::from(handle);
    if (!annotation || !require(annotation->type == CG_BOOL, CG_WRONG_TYPE_ERROR))
        return CG_FALSE;
    annotation->setNumbers(std::vector<double>(annotation->bools.size(), value != CG_FALSE));
    return CG_TRUE;
}

} // namespace kestrane::cg
