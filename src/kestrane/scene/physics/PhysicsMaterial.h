#pragma once

#include <kestrane/scene/Named.h>
#include <kestrane/scene/ValueSids.h>

namespace kestrane::scene {

/// How a surface bounces and slides.
class KESTRANE_SCENE_API PhysicsMaterial : public Named, public ValueSids {
public:
    PhysicsMaterial(std::string id, std::string name, float restitution, float staticFriction,
                    float dynamicFriction)
        : Named(std::move(id), std::move(name)), restitution_(restitution),
          staticFriction_(staticFriction), dynamicFriction_(dynamicFriction) {}

    float getRestitution() const { return restitution_; }
    float getStaticFriction() const { return staticFriction_; }
    float getDynamicFriction() const { return dynamicFriction_; }

private:
    float restitution_;
    float staticFriction_;
    float dynamicFriction_;
};

} // namespace kestrane::scene
