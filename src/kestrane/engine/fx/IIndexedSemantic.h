#pragma once

#include <kestrane/engine/Export.h>

#include <cstddef>

namespace kestrane::engine::fx {

class FXMaterialParameter;

/// What the engine's own providers of semantics implement beside ISemantic.
///
/// They are asked several times for every primitive, so they are asked by number and not by name.
/// They also own a share of the effect manager, which therefore does not keep them alive.
class KESTRANE_ENGINE_API IIndexedSemantic {
public:
    /// Stands in for ISemantic::handle() with the semantic at `index` of getKnownSemantics().
    virtual bool handleAt(FXMaterialParameter& parameter, std::size_t index) = 0;

protected:
    ~IIndexedSemantic() = default;
};

} // namespace kestrane::engine::fx
