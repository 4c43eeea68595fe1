#pragma once

#include <kestrane/scene/Forward.h>

#include <utility>

namespace kestrane::scene {

/// Marks a geometry as the base of a morph. The targets are not kept.
class KESTRANE_SCENE_API Morph {
public:
    /// `sourceGeometry` may be empty.
    explicit Morph(boost::shared_ptr<IGeometry> sourceGeometry)
        : sourceGeometry_(std::move(sourceGeometry)) {}

    const boost::shared_ptr<IGeometry>& getSourceGeometry() const { return sourceGeometry_; }

private:
    boost::shared_ptr<IGeometry> sourceGeometry_;
};

} // namespace kestrane::scene
