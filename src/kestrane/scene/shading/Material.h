#pragma once

#include <kestrane/scene/Forward.h>

#include <mutex>
#include <string>
#include <vector>

namespace kestrane::scene {

/// An effect with a choice of technique and values for its parameters. Any thread.
///
/// Changes raise nothing. A window reads the materials when the scene's material list changes.
class KESTRANE_SCENE_API Material {
public:
    Material(std::string materialID, std::string effectID);

    const std::string& getMaterialID() const { return materialID_; }
    const std::string& getEffectID() const { return effectID_; }

    /// Empty leaves the choice to the engine.
    void setTechnique(std::string technique);
    std::string getTechnique() const;

    bool addMaterialParameter(boost::shared_ptr<MaterialParameter> parameter);
    std::vector<boost::shared_ptr<MaterialParameter>> getMaterialParameters() const;
    int getParametersCount() const;
    boost::shared_ptr<MaterialParameter> getParameterAt(int index) const;

private:
    const std::string materialID_;
    const std::string effectID_;
    mutable std::mutex mutex_;
    std::string technique_;
    std::vector<boost::shared_ptr<MaterialParameter>> parameters_;
};

} // namespace kestrane::scene
