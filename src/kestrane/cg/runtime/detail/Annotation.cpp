#include <kestrane/cg/runtime/detail/Annotation.h>

#include <kestrane/cg/runtime/detail/Basics.h>
#include <kestrane/cg/runtime/detail/TypeCodes.h>

namespace kestrane::cg::runtime {

Annotation::Annotation(std::string name, const language::Value& value)
    : name(std::move(name)), type(codeOf(*innermost(value.type))), strings(value.strings) {
    for (const std::string& string : strings)
        texts.push_back(string.c_str());
    setNumbers(value.numbers);
}

void Annotation::setNumbers(const std::vector<double>& numbers) {
    floats.assign(numbers.begin(), numbers.end());
    ints.resize(numbers.size());
    bools.resize(numbers.size());
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        ints[i] = toInt(numbers[i]);
        bools[i] = numbers[i] != 0;
    }
}

Annotations makeAnnotations(const std::vector<language::Annotation>& declared) {
    Annotations annotations;
    for (const language::Annotation& annotation : declared)
        append(annotations, annotation.name, annotation.value);
    return annotations;
}

} // namespace kestrane::cg::runtime
