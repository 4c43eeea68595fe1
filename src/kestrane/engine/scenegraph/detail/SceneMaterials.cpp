#include <kestrane/engine/scenegraph/detail/SceneMaterials.h>

#include <kestrane/engine/fx/BuiltInEffects.h>
#include <kestrane/engine/fx/FXManager.h>
#include <kestrane/scene/SceneManager.h>
#include <kestrane/scene/shading/Effect.h>
#include <kestrane/scene/shading/Image.h>
#include <kestrane/scene/shading/Material.h>
#include <kestrane/scene/shading/MaterialParameter.h>

#include <algorithm>
#include <random>

namespace kestrane::engine::scenegraph::detail {
namespace {

constexpr char colourName[] = "color";
constexpr char colourType[] = "float4";

/// A sequence of light colours that is the same on every run and every platform.
class LightColours {
public:
    std::vector<boost::any> next() { return {channel(), channel(), channel(), 1.0f}; }

private:
    float channel() {
        constexpr unsigned greatest = 32767;
        return static_cast<float>(generator_() % (greatest + 1)) / greatest * 0.5f + 0.5f;
    }

    std::mt19937 generator_{1};
};

void registerEffect(const boost::shared_ptr<scene::Effect>& effect, fx::FXManager& fxManager,
                    core::logger::Logger& logger) {
    if (fxManager.addEffect(effect))
        return;
    fxManager.addEffect(effect->getID(), fx::builtin::defaultFile, effect->getName());
    logger << "[ERROR] Could not add Effect: " + effect->getID() +
                  " to FXManager. Replacing with defaultEffect.";
}

void resolveTextures(const scene::Material& material, const scene::SceneManager& scene) {
    for (const auto& parameter : material.getMaterialParameters()) {
        if (parameter->getType() != scene::MaterialParameter::textureType)
            continue;
        if (const auto image = scene.getImageByID(parameter->getValue()))
            parameter->setValue(image->getFilename());
    }
}

bool hasColour(const scene::Material& material) {
    const auto parameters = material.getMaterialParameters();
    return std::any_of(parameters.begin(), parameters.end(), [](const auto& parameter) {
        return parameter->getType() == colourType && parameter->getName() == colourName;
    });
}

void giveColour(const boost::shared_ptr<fx::FXMaterial>& material, LightColours& colours) {
    if (!material || !material->getFXEffect() ||
        material->getFXEffect()->getID() != fx::builtin::defaultEffect)
        return;
    if (const auto colour = material->getParameterByName(colourName))
        colour->setParameterValue(colours.next());
}

} // namespace

void registerMaterials(const scene::SceneManager& scene, fx::FXManager& fxManager,
                       core::logger::Logger& logger) {
    fxManager.clear();
    for (const auto& effect : scene.getEffectLibrary())
        registerEffect(effect, fxManager, logger);

    LightColours colours;
    for (const auto& material : scene.getMaterialList()) {
        const std::string& id = material->getMaterialID();
        resolveTextures(*material, scene);
        if (!fxManager.addMaterial(material))
            logger << "[ERROR] Could not add Material: " + id + " to FXManager.";
        if (!hasColour(*material))
            giveColour(fxManager.getFXMaterial(id), colours);
    }
}

} // namespace kestrane::engine::scenegraph::detail
