#pragma once

#include <kestrane/engine/Export.h>
#include <kestrane/engine/fx/FXSceneEffectPass.h>
#include <kestrane/engine/fx/FXScript.h>

#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>

#include <optional>
#include <string>
#include <vector>

namespace kestrane::engine::camera {
class ICamera;
}

namespace kestrane::engine::renderer {
class IRenderer;
}

namespace kestrane::engine::fx {

class FXMaterial;
class FXMaterialParameter;

/// One stage of post-processing: a material whose technique has a script of inputs and passes.
///
/// Made by FXManager::addSceneEffectInstance() and held by a pipeline. Render thread. After a
/// reload of its effect it draws nothing until a technique has been activated again.
class KESTRANE_ENGINE_API FXSceneEffect : public boost::enable_shared_from_this<FXSceneEffect>,
                                          public FXScript {
public:
    explicit FXSceneEffect(boost::shared_ptr<FXMaterial> material);
    virtual ~FXSceneEffect();

    /// Builds the inputs and passes from the script of the technique of that name, or else of the
    /// material's, or else of the first. False, with nothing changed, if there is no script.
    bool activateTechnique(const std::string& name);

    /// Whether the effect has been reloaded since activateTechnique() last found a technique.
    bool needsActivation() const;

    /// Runs the technique's own commands, which clear the inputs.
    void clearInputs();

    /// Binds the material and runs every pass.
    void render(boost::shared_ptr<renderer::IRenderer> renderer,
                boost::shared_ptr<camera::ICamera> camera);

    /// Has the renderer of the latest render() draw the scene with this material.
    void drawScene();

    /// Says where the passes that have no outputs of their own are to draw.
    void setOutputs(const FXRenderTargets& outputs);

    FXRenderTargets getInputs() const { return targets; }
    boost::shared_ptr<FXMaterial> getParentMaterial() const { return material_; }

    void resize(const Eigen::Vector2i& size);
    void addPass(boost::shared_ptr<FXSceneEffectPass> pass);

protected:
    /// Always empty: the targets belong to the effect.
    boost::shared_ptr<FXRenderTarget>
    createRenderTarget(const boost::shared_ptr<FXMaterialParameter>& texture);

private:
    cg::CGtechnique chooseTechnique(const std::string& name) const;
    void addNamedPass(cg::CGtechnique technique, const std::string& name);

    /// Whether the effect has another revision than this one.
    bool wasReloadedSince(std::optional<unsigned> revision) const;

    boost::shared_ptr<FXMaterial> material_;
    boost::shared_ptr<renderer::IRenderer> renderer_;
    boost::shared_ptr<camera::ICamera> camera_;
    std::vector<boost::shared_ptr<FXSceneEffectPass>> passes_;
    std::optional<unsigned> triedRevision_;
    std::optional<unsigned> activeRevision_;
};

} // namespace kestrane::engine::fx
