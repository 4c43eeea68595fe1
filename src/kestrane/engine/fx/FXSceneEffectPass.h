#pragma once

#include <kestrane/cg/cg.h>
#include <kestrane/engine/Export.h>
#include <kestrane/engine/fx/FXScript.h>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

namespace kestrane::engine::fx {

class FXSceneEffect;

/// One pass of a scene effect. Its script names its outputs, clears them and draws.
///
/// Owned by its scene effect. Render thread.
class KESTRANE_ENGINE_API FXSceneEffectPass : public FXScript {
public:
    FXSceneEffectPass(cg::CGpass pass, const boost::shared_ptr<FXSceneEffect>& parent);
    virtual ~FXSceneEffectPass();

    /// Runs the script.
    void render();

    /// Says where to draw. Ignored by a pass that has outputs of its own.
    void setOutputRenderTargets(const FXRenderTargets& outputs);

    /// Whether the script names a texture to draw into.
    bool hasOutputRenderTargets() const { return hasOwnOutputs_; }

    /// Resizes the outputs, if they are the pass's own.
    void resize(const Eigen::Vector2i& size);

    void setParent(const boost::shared_ptr<FXSceneEffect>& parent) { parent_ = parent; }

protected:
    void processScript();

    /// Draws a quad that fills the outputs, or else the scene.
    void draw(bool quad);

private:
    void drawIntoTextures(bool quad);
    void drawIntoWindow(bool quad);
    void drawWithPassState(bool quad);

    cg::CGpass pass_;
    boost::weak_ptr<FXSceneEffect> parent_;
    bool hasOwnOutputs_ = false;
};

} // namespace kestrane::engine::fx
