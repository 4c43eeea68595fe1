#pragma once

#include <kestrane/engine/renderer/RendererScene.h>
#include <kestrane/engine/renderer/RendererSceneDepth.h>

#include <vector>

namespace kestrane::engine::scenegraph::detail {

/// The renderers of one graph, scene renderers before depth renderers. Guarded by the mirror lock.
class RendererList {
public:
    void add(boost::shared_ptr<renderer::RendererScene> renderer);
    void add(boost::shared_ptr<renderer::RendererSceneDepth> renderer);

    /// Lets dropReleased() take `renderer` out as soon as the list is its only owner.
    void release(const boost::shared_ptr<renderer::IRenderer>& renderer);
    void dropReleased();

    unsigned sceneRendererCount() const;
    boost::shared_ptr<renderer::RendererScene> sceneRendererAt(unsigned index) const;

    void processSceneUpdate();
    bool needsUpdate() const;
    void update();

private:
    template <typename Renderer>
    struct Entry {
        boost::shared_ptr<Renderer> renderer;
        bool released = false;
    };

    std::vector<Entry<renderer::RendererScene>> scene_;
    std::vector<Entry<renderer::RendererSceneDepth>> depth_;
};

} // namespace kestrane::engine::scenegraph::detail
