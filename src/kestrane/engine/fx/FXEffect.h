#pragma once

#include <kestrane/cg/cg.h>
#include <kestrane/engine/Export.h>

#include <boost/shared_ptr.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kestrane::scene {
class Effect;
}

namespace kestrane::engine::fx {

class FXManager;
class FXRenderTarget;

/// A compiled CgFX effect: its usable techniques and, for post-processing, its render targets.
///
/// Shared by the effect manager and the materials that use it. Render thread.
class KESTRANE_ENGINE_API FXEffect {
public:
    FXEffect(const boost::shared_ptr<scene::Effect>& effect, FXManager* manager);
    virtual ~FXEffect();

    FXEffect(const FXEffect&) = delete;
    FXEffect& operator=(const FXEffect&) = delete;

    /// Loads and compiles the file. False, with the reason logged, if no technique is usable.
    bool init();

    /// Compiles the file anew. Every Cg handle of the effect changes, also on failure.
    bool reload();

    /// A number that changes whenever the Cg handles and the render targets do.
    unsigned getRevision() const { return revision_; }

    const std::string& getID() const { return id_; }
    const std::string& getName() const { return name_; }
    const std::string& getFilename() const { return filename_; }
    const std::string& getEffectCode() const { return code_; }

    /// The annotations of the parameter with the semantic STANDARDSGLOBAL. The class of a
    /// post-processing effect is "scene".
    const std::string& getScriptClass() const { return script_.scriptClass; }
    const std::string& getScriptOrder() const { return script_.order; }
    const std::string& getScriptOutput() const { return script_.output; }

    bool isSceneEffect() const { return script_.scriptClass == "scene"; }

    void setID(const std::string& id) { id_ = id; }
    void setName(const std::string& name) { name_ = name; }

    /// init() replaces this with what it loads.
    void setEffectCode(const std::string& code) { code_ = code; }

    cg::CGeffect getCGEffect() const { return effect_; }

    /// The usable techniques are offered in the order of the effect's script, or else by name.
    /// A search that fails gives null, "" or -1.
    unsigned getTechniqueCount() const { return static_cast<unsigned>(techniques_.size()); }
    cg::CGtechnique getTechniqueAt(unsigned index) const;
    cg::CGtechnique getFirstTechnique() const { return getTechniqueAt(0); }
    std::string getTechniqueNameAt(unsigned index) const;
    cg::CGtechnique getTechniqueByName(const std::string& name) const;
    int getTechniqueIdx(const std::string& name) const;

    cg::CGparameter getParameterForSemantic(const std::string& semantic) const;

    /// The render target of the texture parameter of that name, if it has one.
    boost::shared_ptr<FXRenderTarget> getRenderTargetForTexture(const std::string& name) const;

    /// The GL texture of the render target that the sampler of that name reads, or 0.
    unsigned getTargetTextureOfSampler(const std::string& name) const;

    /// A new render target with the size and format that the annotations of `texture` ask for.
    boost::shared_ptr<FXRenderTarget> createRenderTarget(cg::CGparameter texture);

private:
    struct Script {
        std::string scriptClass = "object";
        std::string order = "standard";
        std::string output = "color";
        std::string techniques;
    };

    void discardCompiledEffect();
    std::string loadCode() const;
    void compile();
    void readScriptAnnotations();
    std::map<std::string, cg::CGtechnique> validateTechniques();
    void offerTechniques(const std::map<std::string, cg::CGtechnique>& valid);
    void createRenderTargets();
    void connectToRenderTarget(cg::CGparameter sampler);

    std::string id_ = "INVALID";
    std::string name_;
    std::string filename_ = "default";
    std::string code_;
    Script script_;
    FXManager* manager_;
    std::shared_ptr<cg::ContextHandle> context_;
    cg::CGeffect effect_ = nullptr;
    unsigned revision_ = 0;
    std::vector<cg::CGtechnique> techniques_;
    std::vector<std::string> techniqueNames_;
    std::map<std::string, boost::shared_ptr<FXRenderTarget>> renderTargets_;
    std::map<std::string, unsigned> samplerTextures_;
};

} // namespace kestrane::engine::fx
