#include <kestrane/engine/fx/FXAnnotation.h>

namespace kestrane::engine::fx {

using namespace cg;

namespace {

template <typename Value, typename Getter>
std::vector<boost::any> copyValues(Getter getValues, CGannotation annotation) {
    int count = 0;
    const auto* const first = getValues(annotation, &count);
    std::vector<boost::any> values;
    for (int i = 0; i < count; ++i)
        values.emplace_back(static_cast<Value>(first[i]));
    return values;
}

std::vector<boost::any> valuesOf(CGannotation annotation) {
    switch (cgGetAnnotationType(annotation)) {
    case CG_FLOAT:
        return copyValues<float>(cgGetFloatAnnotationValues, annotation);
    case CG_INT:
        return copyValues<int>(cgGetIntAnnotationValues, annotation);
    case CG_BOOL:
        return copyValues<bool>(cgGetBoolAnnotationValues, annotation);
    case CG_STRING:
        return copyValues<std::string>(cgGetStringAnnotationValues, annotation);
    default:
        return {};
    }
}

} // namespace

FXAnnotation::FXAnnotation(CGannotation annotation)
    : name_(cgGetAnnotationName(annotation)),
      type_(cgGetTypeString(cgGetAnnotationType(annotation))), values_(valuesOf(annotation)) {}

boost::any FXAnnotation::getFirstValue() const {
    return values_.empty() ? boost::any() : values_.front();
}

} // namespace kestrane::engine::fx
