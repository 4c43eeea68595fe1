#pragma once

#include <kestrane/core/event/EventBase.h>
#include <kestrane/engine/Export.h>
#include <kestrane/engine/fx/FXRenderTarget.h>
#include <kestrane/engine/fx/FXSceneEffect.h>

#include <boost/shared_ptr.hpp>

#include <list>
#include <mutex>
#include <set>
#include <string>

namespace kestrane::engine::fx {

/// The chain of scene effects that a viewport's picture passes through.
///
/// Each stage draws into the inputs of the next, and the last one into the outputs. Shared by a
/// render scene and its viewports, and used on the render thread.
class KESTRANE_ENGINE_API FXPipeline : public core::event::EventBase {
public:
    explicit FXPipeline(boost::shared_ptr<core::event::EventManager> eventManager);
    ~FXPipeline() override;

    /// Rebuilds the chain if a stage's effect has been reloaded or its technique changed.
    void update();

    /// Add a stage. An empty pointer is ignored.
    void pushBack(const boost::shared_ptr<FXSceneEffect>& stage);
    void pushFront(const boost::shared_ptr<FXSceneEffect>& stage);

    void setOutputs(const FXRenderTargets& outputs);

    /// Where the scene is to be drawn: the first stage's inputs or, with no stage, the outputs.
    FXRenderTargets getInputs() const;

    /// Clears the inputs of every stage, as its script says.
    void clearCrossRTs();

    void render(const boost::shared_ptr<renderer::IRenderer>& renderer,
                const boost::shared_ptr<camera::ICamera>& camera);

    void resize(const Eigen::Vector2i& size);

protected:
    void registerEventHandlers();
    void handleEffectReloaded(core::event::Event event);
    void handleMaterialTechniqueChanged(core::event::Event event);

private:
    /// Whether a change concerns a stage. If so, the changes of its kind are used up.
    bool takePendingChange();

    void rebuild();

    FXRenderTargets outputs_;
    std::list<boost::shared_ptr<FXSceneEffect>> stages_;
    Eigen::Vector2i size_{0, 0};

    std::mutex pendingMutex_;
    std::set<std::string> pendingEffects_;
    std::set<std::string> pendingMaterials_;
};

} // namespace kestrane::engine::fx
