#pragma once

#include <kestrane/cg/cg.h>
#include <kestrane/core/event/EventBase.h>
#include <kestrane/core/logger/Logger.h>
#include <kestrane/engine/Export.h>
#include <kestrane/engine/fx/BuiltInEffects.h>
#include <kestrane/engine/fx/FXEffect.h>
#include <kestrane/engine/fx/FXMaterial.h>
#include <kestrane/engine/fx/SemanticManager.h>
#include <kestrane/engine/resource/ResourceManager.h>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace kestrane::engine::scenegraph {
class IRenderGeometry;
}

namespace kestrane::engine::fx {

class FXSceneEffect;

/// The effects and materials of one window, and the means to draw with them.
///
/// Owned by the window and used on the render thread, except where an operation says otherwise.
/// The event "ChangeMaterialParameter" (material, parameter, value) takes effect in update().
class KESTRANE_ENGINE_API FXManager : public core::event::EventBase {
public:
    static constexpr int maxLights = 8;

    /// The semantics of the two parameters that all effects share.
    static constexpr const char* lightCountSemantic = "lightcount";
    static constexpr const char* lightArraySemantic = "lightarray";

    explicit FXManager(boost::shared_ptr<core::event::EventManager> eventManager);
    ~FXManager() override;

    /// Also gives the event manager to the resource manager.
    void setEventManager(boost::shared_ptr<core::event::EventManager> eventManager) override;

    /// Sets up Cg and registers the built-in effects. It needs a GL context, with GLEW loaded.
    /// Once it has succeeded, further calls do nothing.
    bool init();

    /// Before init() these give nothing, and the I/O handler cannot be set.
    cg::CGcontext getCGContext() const { return context_.get(); }
    boost::shared_ptr<resource::ResourceManager> getResourceManager() const { return resources_; }
    boost::shared_ptr<SemanticManager> getSemanticManager() const { return semantics_; }
    boost::shared_ptr<core::system::IOHandler> getIOHandler() const;
    void setIOHandler(boost::shared_ptr<core::system::IOHandler> handler);

    std::string getDefaultEffectCode() const { return defaultEffectCode_; }
    std::string getSurroundingEffectCode() const;

    /// An empty text is ignored.
    void setDefaultEffectCode(const std::string& code);

    std::string getID() const { return id_; }
    void setID(const std::string& id) { id_ = id; }

    /// Compiles and registers an effect. If its ID is taken, nothing changes and the result is
    /// true.
    bool addEffect(const std::string& id, const std::string& filename, const std::string& name);
    bool addEffect(const boost::shared_ptr<scene::Effect>& effect);

    /// Registers a material of a registered effect. If its ID is taken by a material of the same
    /// effect, that one receives the values.
    bool addMaterial(const std::string& materialID, const std::string& effectID);
    bool addMaterial(const boost::shared_ptr<scene::Material>& material);

    /// Empty if there is none of that ID.
    boost::shared_ptr<FXEffect> getFXEffect(const std::string& id) const;
    boost::shared_ptr<FXMaterial> getFXMaterial(const std::string& id) const;

    /// In the order of their registration.
    std::vector<boost::shared_ptr<FXEffect>> getFXEffects() const;

    /// Has the next update() compile the effect anew and raise "EffectReloaded". Any thread.
    bool reloadEffect(const std::string& id);
    bool reloadEffect(const boost::shared_ptr<FXEffect>& effect);

    /// Has the next update() remove the effect and give its materials the default one. Any thread.
    void removeEffect(const std::string& id);
    void removeEffect(const boost::shared_ptr<FXEffect>& effect);

    /// Leaves only the built-in effects and materials, made anew.
    bool clear();

    /// A stage for a pipeline. Empty unless the material is registered with a "scene" effect.
    boost::shared_ptr<FXSceneEffect>
    addSceneEffectInstance(const boost::shared_ptr<scene::Material>& material);

    /// Sets a parameter from text. False if there is no such material or parameter.
    bool changeMaterialParameter(const std::string& materialID, const std::string& parameterName,
                                 const std::string& value);

    /// See SemanticManager. Before init() these do nothing.
    void addSemanticHandler(const boost::shared_ptr<ISemantic>& provider);
    void removeSemanticHandler(const boost::shared_ptr<ISemantic>& provider);

    /// The parameter whose value reaches every effect's "lightcount" or "lightarray"; else null.
    cg::CGparameter getSharedParameterWithSemantic(const std::string& semantic) const;

    /// Makes a material, or else the default one, current and fills its effect's parameters.
    void bindMaterial(const std::string& id);

    /// Calls the functions in each pass of the current material's technique.
    void shade(const std::vector<boost::function<void()>>& drawCalls);

    /// Draws one primitive of `geometry` in each pass of the current material's technique.
    void shade(int primitive, const boost::shared_ptr<scenegraph::IRenderGeometry>& geometry,
               bool withColours);

    /// Draw in each pass of the first technique of the current material's effect.
    void shade(unsigned displayList);
    void shade(void (*draw)());

    /// Whether shade() with the bound material draws in a pass that reads GL's model-view matrix.
    /// Render thread.
    bool shadingUsesModelView() const;

    /// While kept, the pass of a technique that has only one stays applied after the primitive
    /// that shade() drew in it, so that the next primitive drawn in the same pass, most often of
    /// the same material, needs only the values that changed: its states and the programs that
    /// it chooses follow them. A pass that places something through the model-view matrix, or
    /// loads that matrix, is set again for every primitive, as each node has a matrix of its own.
    /// Ending the keeping, or releasing, resets that pass and leaves GL's state as a draw leaves
    /// it. Render thread.
    void keepPasses(bool keep);

    /// Resets the pass that is being kept, if there is one, before something is drawn without it.
    void releasePass();

    /// Whether work is queued for update(). Any thread.
    bool needUpdate() const { return needsUpdate_; }

    /// Uploads a texture, if one waits, and does the queued work. Called between frames.
    void update();

    /// Logs the compiler's listing, if there is one. False, and logged, if Cg has had an error.
    bool checkForCgError(const std::string& where);

protected:
    void registerEventHandlers();
    void handleChangeMaterialParameter(core::event::Event event);
    void connectEffectSharedParameters(const boost::shared_ptr<FXEffect>& effect);
    void internalReloadEffect(const boost::shared_ptr<FXEffect>& effect);
    void internalRemoveEffect(const boost::shared_ptr<FXEffect>& effect);

private:
    friend class FXEffect;   // shares the context
    friend class FXMaterial; // may change its ID

    bool createContext();
    void registerBuiltIns();
    void createSharedParameters(const FXEffect& defaultEffect);
    bool updateMaterial(FXMaterial& registered, scene::Material& material);
    void indexMaterials();
    void queueJob(std::function<void()> job);

    /// What drawing needs to know of a technique.
    struct TechniqueFacts {
        cg::CGtechnique technique = nullptr;
        cg::CGpass onlyPass = nullptr; ///< Null unless the technique has one pass that may be kept.
        bool drawsPatches = false;     ///< Whether that pass has a tessellation control program.
        bool usesModelView = false;    ///< Whether any pass reads GL's model-view matrix.
    };

    /// The technique at `index` of the current material's effect, or null.
    cg::CGtechnique currentTechnique(unsigned index) const;

    /// Those of the technique last asked about are kept.
    const TechniqueFacts& factsOf(cg::CGtechnique technique) const;

    core::logger::Logger logger_;
    std::string id_;
    std::string defaultEffectCode_;
    bool initialised_ = false;

    std::shared_ptr<cg::ContextHandle> context_;
    cg::CGparameter sharedLightCount_ = nullptr;
    cg::CGparameter sharedLightArray_ = nullptr;
    boost::shared_ptr<resource::ResourceManager> resources_;
    boost::shared_ptr<SemanticManager> semantics_;

    mutable std::mutex effectsMutex_;
    std::vector<boost::shared_ptr<FXEffect>> effects_;

    std::vector<boost::shared_ptr<FXMaterial>> materials_;
    std::unordered_map<std::string, boost::shared_ptr<FXMaterial>> materialsByID_;
    boost::shared_ptr<FXMaterial> currentMaterial_;
    /// Whether the current material is the one that the index has for its ID.
    bool currentIsIndexed_ = false;
    mutable TechniqueFacts facts_;
    bool keepingPasses_ = false;
    cg::CGpass keptPass_ = nullptr;

    std::mutex jobsMutex_;
    std::vector<std::function<void()>> jobs_;
    std::atomic<bool> needsUpdate_ = false;
};

} // namespace kestrane::engine::fx
