#pragma once

#include <kestrane/cg/cg.h>
#include <kestrane/engine/Export.h>
#include <kestrane/engine/fx/FXAnnotation.h>
#include <kestrane/engine/fx/SemanticManager.h>

#include <boost/any.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace kestrane::engine::resource {
class ResourceTexture;
}

namespace kestrane::engine::fx {

class FXManager;
class FXMaterial;

/// The value that one material gives to one parameter of its effect.
///
/// Floats, halves and ints are stored, alone or as vectors, matrices and arrays, column by column.
/// A texture parameter holds a texture, which reaches the effect through the samplers that name it.
/// Owned by its material, which must outlive its use. Render thread.
class KESTRANE_ENGINE_API FXMaterialParameter {
public:
    FXMaterialParameter(cg::CGparameter parameter, FXMaterial* parent);

    /// Takes the effect's initial values, whatever other materials of the effect have set, finds a
    /// sampler's texture, or loads the texture that the annotations "ResourceName" and
    /// "ResourceType" name.
    void init();

    /// Writes the value to the effect, unless a provider of its semantic does so.
    void bindParameter();

    /// Sets numbers separated by blanks, or the file name of a texture, and raises
    /// "L_MaterialParameterUpdated". Elements for which there is no number keep their values.
    /// False for other types, for a texture that is not found, and for the present texture.
    bool setParameterValue(const std::string& value);

    /// The same from floats, ints or one std::string. Throws boost::bad_any_cast for other types.
    bool setParameterValue(const std::vector<boost::any>& values);

    /// An empty pointer is ignored.
    void setTextureResource(const boost::shared_ptr<resource::ResourceTexture>& texture);

    /// The GL name of the texture, or -1.
    int getTextureID() const;

    cg::CGparameter getCGparameter() const { return parameter_; }
    std::string getParameterName() const { return name_; }

    /// The type of one element, such as "float" or "texture".
    std::string getParameterType() const { return baseTypeName_; }

    /// Floats, ints, or the file name of a texture.
    std::vector<boost::any> getParameterValues() const;

    /// Throws std::out_of_range.
    boost::shared_ptr<FXAnnotation> getAnnotationAt(unsigned index) const;

    boost::shared_ptr<FXAnnotation> getAnnotationByName(const std::string& name) const;
    int getAnnotationsCount() const { return static_cast<int>(annotations_.size()); }

    /// Whether the texture has changed since a sampler last gave it its states. Setting the flag
    /// has every sampler of the texture set up again, each with its own states.
    bool updated() const { return updated_; }
    void setUpdated(bool updated);

    /// Moves over to a parameter of the recompiled effect, if that has the same name and type.
    bool validateParameter(cg::CGparameter parameter);

    /// Notes that the value just written to the effect is the one that `stamp` stands for. A
    /// provider of the parameter's semantic gives a stamp of its own to a value that stays the same
    /// for a while, such as the camera's for a frame; 0 stands for the material's own value.
    void noteWritten(std::uint64_t stamp);

    /// Whether the effect still holds the value written with `stamp`: all materials of an effect
    /// share its parameters, and another material, a renderer or the host may have written since.
    bool holdsWritten(std::uint64_t stamp) const {
        return writtenVersion_ != 0 && writtenStamp_ == stamp &&
               cg::cgGetParameterVersion(parameter_) == writtenVersion_;
    }

private:
    friend class FXMaterial;

    FXManager& manager() const;

    /// Floats or ints, which reach only what reads the parameter itself.
    bool holdsNumbers() const {
        return !linkedTexture_ &&
               (baseType_ == cg::CG_FLOAT || baseType_ == cg::CG_HALF || baseType_ == cg::CG_INT);
    }

    /// Takes the effect's initial numbers for those that the material has not set, and a sampler's
    /// texture.
    void followEffect();

    void linkToTexture();
    void loadAnnotatedTexture();
    std::string stringAnnotation(const std::string& name, const std::string& fallback) const;

    /// Marks the texture as changed for all of its samplers.
    void markTextureChanged();

    bool needsSamplerSetUp() const;
    void bindSampler();
    void initSampler();

    template <typename Number>
    bool setNumbers(std::vector<Number>& stored, const std::string& text);
    template <typename Number>
    bool setNumbers(std::vector<Number>& stored, const std::vector<boost::any>& values);
    template <typename Number>
    bool storeNumbers(std::vector<Number>& stored, std::vector<Number> numbers,
                      const std::string& text);
    bool setTexture(const std::string& name);

    void triggerUpdatedEvent(const std::string& value);

    // What binding reads comes first, to share a cache line.
    cg::CGparameter parameter_;
    const SemanticManager::Entry* semanticEntry_ = nullptr;
    boost::shared_ptr<FXMaterialParameter> linkedTexture_;
    std::vector<float> floats_;
    std::vector<int> ints_;
    unsigned long long writtenVersion_ = 0;
    std::uint64_t writtenStamp_ = 0;

    boost::shared_ptr<resource::ResourceTexture> texture_;
    bool updated_ = false;

    /// Of a texture parameter: counts the changes that its samplers must follow. Of a sampler: the
    /// count and the GL texture that it was last set up with. Several samplers may read one
    /// texture, each with states of its own, so each must be set up, not only the first bound.
    std::uint64_t textureChanges_ = 0;
    std::uint64_t setUpForChange_ = 0;
    int setUpForTexture_ = 0;

    /// What a sampler reads while its texture parameter has no texture: a render target, or 0.
    unsigned fallbackTexture_ = 0;

    FXMaterial* parent_;
    cg::CGtype type_;
    cg::CGtype baseType_;
    std::string name_;
    std::string typeName_;
    std::string baseTypeName_;
    std::vector<boost::any> surplusValues_;
    bool numbersSet_ = false; ///< Whether the numbers are the material's own, not the effect's.
    std::string resourceName_;
    std::string resourceType_ = "2d";
    std::vector<boost::shared_ptr<FXAnnotation>> annotations_;
};

} // namespace kestrane::engine::fx
