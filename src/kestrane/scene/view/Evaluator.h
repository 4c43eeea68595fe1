#pragma once

#include <kestrane/scene/Forward.h>

#include <string>
#include <utility>
#include <vector>

namespace kestrane::scene {

/// The stages by which a scene is post-processed, in order.
///
/// A record without a lock: complete it before it is added to a scene.
class KESTRANE_SCENE_API Evaluator {
public:
    explicit Evaluator(std::string name) : name_(std::move(name)) {}

    const std::string& getName() const { return name_; }

    bool addRender(boost::shared_ptr<Render> render);
    unsigned getRendersCount() const;
    boost::shared_ptr<Render> getRenderAt(unsigned index) const;

private:
    std::string name_;
    std::vector<boost::shared_ptr<Render>> renders_;
};

} // namespace kestrane::scene
