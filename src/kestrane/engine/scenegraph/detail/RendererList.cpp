#include <kestrane/engine/scenegraph/detail/RendererList.h>

#include <algorithm>

namespace kestrane::engine::scenegraph::detail {
namespace {

template <typename Entries>
void markReleased(Entries& entries, const renderer::IRenderer* renderer) {
    for (auto& entry : entries)
        entry.released |= entry.renderer.get() == renderer;
}

template <typename Entries>
void eraseUnused(Entries& entries) {
    const auto isUnused = [](const auto& entry) {
        return entry.released && entry.renderer.use_count() == 1;
    };
    entries.erase(std::remove_if(entries.begin(), entries.end(), isUnused), entries.end());
}

} // namespace

void RendererList::add(boost::shared_ptr<renderer::RendererScene> renderer) {
    scene_.push_back({std::move(renderer)});
}

void RendererList::add(boost::shared_ptr<renderer::RendererSceneDepth> renderer) {
    depth_.push_back({std::move(renderer)});
}

void RendererList::release(const boost::shared_ptr<renderer::IRenderer>& renderer) {
    markReleased(scene_, renderer.get());
    markReleased(depth_, renderer.get());
}

void RendererList::dropReleased() {
    eraseUnused(scene_);
    eraseUnused(depth_);
}

unsigned RendererList::sceneRendererCount() const {
    return static_cast<unsigned>(scene_.size());
}

boost::shared_ptr<renderer::RendererScene> RendererList::sceneRendererAt(unsigned index) const {
    return index < scene_.size() ? scene_[index].renderer : nullptr;
}

void RendererList::processSceneUpdate() {
    for (const auto& entry : scene_)
        entry.renderer->processSceneUpdate();
    for (const auto& entry : depth_)
        entry.renderer->processSceneUpdate();
}

bool RendererList::needsUpdate() const {
    const auto needsIt = [](const auto& entry) { return entry.renderer->needsUpdate(); };
    return std::any_of(scene_.begin(), scene_.end(), needsIt) ||
           std::any_of(depth_.begin(), depth_.end(), needsIt);
}

void RendererList::update() {
    for (const auto& entry : scene_)
        entry.renderer->update();
    for (const auto& entry : depth_)
        entry.renderer->update();
}

} // namespace kestrane::engine::scenegraph::detail
