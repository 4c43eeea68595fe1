#pragma once

#include <kestrane/cg/cg.h>
#include <kestrane/cg/language/detail/Effect.h>
#include <kestrane/cg/runtime/detail/Handle.h>

#include <list>

namespace kestrane::cg::runtime {

/// A constant attached to a parameter, technique or pass, in each form that callers may ask for.
struct Annotation : Handled<Annotation, CGannotation> {
    Annotation(std::string name, const language::Value& value);

    void setNumbers(const std::vector<double>& numbers);

    const std::string name;
    const CGtype type;
    const std::vector<std::string> strings;
    std::vector<const char*> texts;
    std::vector<float> floats;
    std::vector<int> ints;
    std::vector<CGbool> bools;
    const Annotation* next = nullptr;
};

using Annotations = std::list<Annotation>;

Annotations makeAnnotations(const std::vector<language::Annotation>& declared);

} // namespace kestrane::cg::runtime
