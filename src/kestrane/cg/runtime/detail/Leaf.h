#pragma once

#include <kestrane/cg/language/detail/Type.h>
#include <kestrane/cg/runtime/detail/Basics.h>

#include <utility>

namespace kestrane::cg::runtime {

/// A moment on a context's clock, which advances with every change of a value.
using Version = std::uint64_t;
inline constexpr Version initialVersion = 1;

/// A component, in the form that GL takes it.
union Word {
    float real;
    int integer;
};

/// The value of one number, vector, matrix or sampler inside a parameter.
struct Leaf {
    /// Where the value is: in this leaf or, once it is connected, in that of a shared parameter.
    Leaf* source = nullptr;
    Version version = initialVersion;
    const language::Type* type = nullptr;
    Word* words = nullptr; ///< Row by row.
    bool holdsIntegers = false;

    unsigned texture = 0;

    /// For a plain `sampler`, what the programs built so far look it up as.
    language::SamplerKind sampler = language::SamplerKind::Any;

    double component(int index) const { return componentIn(source->words, index); }

    /// A component of words laid out as the leaf's own, such as those of its initial value.
    double componentIn(const Word* laidOut, int index) const {
        const Word word = laidOut[index];
        if (!holdsIntegers)
            return word.real;
        if (type->scalar == language::ScalarKind::UInt)
            return static_cast<unsigned>(word.integer);
        return word.integer;
    }

    /// Converts the number to the leaf's type. Returns whether the component changed.
    bool setComponent(int index, double number) {
        if (type->scalar == language::ScalarKind::Bool)
            number = number != 0;
        else if (type->scalar <= language::ScalarKind::UInt)
            number = std::trunc(number);
        if (holdsIntegers)
            return std::exchange(words[index].integer, toInt(number)) != toInt(number);
        const auto real = static_cast<float>(number);
        return std::exchange(words[index].real, real) != real;
    }
};

} // namespace kestrane::cg::runtime
