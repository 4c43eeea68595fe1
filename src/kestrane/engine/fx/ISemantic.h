#pragma once

#include <kestrane/engine/Export.h>

#include <string>
#include <vector>

namespace kestrane::engine::fx {

class FXMaterialParameter;

/// Provides the values of effect parameters that carry certain semantics.
///
/// Registered with FXManager::addSemanticHandler(), and called on the render thread whenever a
/// material is bound.
class KESTRANE_ENGINE_API ISemantic {
public:
    /// The semantics that it serves, in any letter case.
    virtual std::vector<std::string> getKnownSemantics() = 0;

    /// Fills `parameter`, through its Cg handle or its setters. `semantic` is in lower case.
    virtual bool handle(FXMaterialParameter* parameter, std::string semantic) = 0;

protected:
    ~ISemantic() = default;
};

} // namespace kestrane::engine::fx
