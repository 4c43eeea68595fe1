#pragma once

#include <kestrane/cg/cg.h>
#include <kestrane/engine/Export.h>
#include <kestrane/engine/fx/FXEffect.h>
#include <kestrane/engine/fx/FXMaterialParameter.h>

#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

namespace kestrane::scene {
class Material;
class MaterialParameter;
} // namespace kestrane::scene

namespace kestrane::engine::fx {

class FXManager;

/// An effect with a choice of technique and a value for each of its parameters.
///
/// Owned by the effect manager, which must outlive its use. Render thread.
class KESTRANE_ENGINE_API FXMaterial {
public:
    FXMaterial(const boost::shared_ptr<scene::Material>& material, FXManager* manager);

    FXMaterial(const FXMaterial&) = delete;
    FXMaterial& operator=(const FXMaterial&) = delete;

    /// Finds the effect and the technique and makes the parameters, with the scene's values.
    ///
    /// After a reload of the effect, parameters whose name and type are unchanged keep their
    /// values.
    bool init();

    /// Chooses a technique and raises "L_MaterialTechniqueChanged". A bad index is ignored.
    void setTechnique(unsigned index);
    unsigned getTechnique() const { return technique_; }
    std::string getTechniqueName() const { return techniqueName_; }

    void setID(const std::string& id);
    const std::string& getID() const { return id_; }
    const std::string& getEffectID() const { return effectID_; }

    /// Empty before init().
    const boost::shared_ptr<FXEffect>& getFXEffect() const { return effect_; }
    FXManager* getFXManager() const { return manager_; }

    /// Fills the effect's parameters for drawing with this material.
    void bindParameters();

    /// The same for drawing with the chosen technique, or the first: once both have been
    /// validated, the numbers that neither can read are left out.
    void bindTechniqueParameters();

    /// Textures come first, then the others, each in the effect's order. Throws std::out_of_range.
    boost::shared_ptr<FXMaterialParameter> getParameterAt(unsigned index) const;

    boost::shared_ptr<FXMaterialParameter> getParameterByName(const std::string& name) const;
    boost::shared_ptr<FXMaterialParameter> getParameterForCGparam(cg::CGparameter handle) const;
    int getParameterCount() const { return static_cast<int>(parameters_.size()); }

protected:
    /// The parameter that has moved over to this handle of the recompiled effect, if one fits.
    boost::shared_ptr<FXMaterialParameter> updateParameter(cg::CGparameter handle);

private:
    using Parameters = std::vector<boost::shared_ptr<FXMaterialParameter>>;

    /// Makes the list match the effect's, and returns the parameters that are new.
    Parameters matchEffectParameters();

    void applySceneValues(const Parameters& parameters) const;

    /// The parameters that bindTechniqueParameters() binds, once the techniques have been
    /// validated.
    void findBoundParameters();

    boost::shared_ptr<FXEffect> effect_;
    Parameters parameters_;
    std::vector<FXMaterialParameter*> bound_;
    bool boundFound_ = false;
    unsigned technique_ = 0;
    FXManager* manager_;
    std::string id_;
    std::string effectID_;
    std::string techniqueName_;
    std::vector<boost::shared_ptr<scene::MaterialParameter>> sceneParameters_;
};

} // namespace kestrane::engine::fx
