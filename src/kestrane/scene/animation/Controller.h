#pragma once

#include <kestrane/scene/Forward.h>
#include <kestrane/scene/Named.h>

#include <Eigen/Core>

namespace kestrane::scene {

/// Deforms a geometry by a skin, a morph or both.
///
/// A record without a lock: complete it before it is added to a scene.
class KESTRANE_SCENE_API Controller : public Named {
public:
    Controller(std::string id, std::string name) : Named(std::move(id), std::move(name)) {}

    void setSkin(boost::shared_ptr<Skin> skin) { skin_ = std::move(skin); }
    const boost::shared_ptr<Skin>& getSkin() const { return skin_; }

    void setMorph(boost::shared_ptr<Morph> morph) { morph_ = std::move(morph); }
    const boost::shared_ptr<Morph>& getMorph() const { return morph_; }

    /// The skin's geometry, or that of the morph which the skin deforms, or else the morph's. May
    /// be empty.
    boost::shared_ptr<IGeometry> getSourceGeometry() const;

    /// The box around the source geometry, both as it is and in the skin's bind shape, since an
    /// effect may draw either. Zero if there is nothing to bound.
    bool hasBounds() const;
    Eigen::Vector3f getBVMin() const;
    Eigen::Vector3f getBVMax() const;

private:
    boost::shared_ptr<Skin> skin_;
    boost::shared_ptr<Morph> morph_;
};

} // namespace kestrane::scene
