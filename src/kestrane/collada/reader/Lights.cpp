#include <kestrane/collada/COLLADAReader.h>

#include <kestrane/collada/detail/Elements.h>
#include <kestrane/collada/detail/LightDefaults.h>

namespace kestrane::collada {

namespace {

using Technique = domLight::domTechnique_common;
using LightType = scene::Light::LightType;

/// A light without a colour stays white.
template <typename Kind>
Shared<scene::Light> makeLight(LightType type, Kind& kind, domLight& element,
                               const Shared<scene::SceneManager>& manager) {
    auto light = boost::make_shared<scene::Light>(manager, type, textOf(element.getId()),
                                                  textOf(element.getName()));
    if (kind.getColor()) {
        const Eigen::Vector3f colour = vectorOf<3>(kind.getColor());
        light->setColor(colour[0], colour[1], colour[2]);
    }
    keepValueSids(*light, kind.getColor());
    return light;
}

template <typename Kind>
Shared<scene::Light> makeAttenuatedLight(LightType type, Kind& kind, domLight& element,
                                         const Shared<scene::SceneManager>& manager) {
    auto light = makeLight(type, kind, element, manager);
    light->setAttenuation(
        valueOr(kind.getConstant_attenuation(), lightDefaults::constantAttenuation),
        valueOr(kind.getLinear_attenuation(), lightDefaults::linearAttenuation),
        valueOr(kind.getQuadratic_attenuation(), lightDefaults::quadraticAttenuation));
    keepValueSids(*light, kind.getConstant_attenuation(), kind.getLinear_attenuation(),
                  kind.getQuadratic_attenuation());
    return light;
}

} // namespace

SharedList<scene::Light> COLLADAReader::processLibraryLights(domLibrary_lights* library,
                                                             const Manager& manager) {
    if (!library) {
        logger_.log("[INFO] COLLADA file has no library of lights to process.");
        return {};
    }
    const auto elements = elementsFrom(library, &domLibrary_lights::getLight_array);
    auto lights = readEach(elements, [&](domLight* light) -> Shared<scene::Light> {
        Technique* technique = light->getTechnique_common();
        if (!technique)
            logger_.log("[WARN] Light has no technique_common. Discarding light.");
        else if (technique->getContents().getCount() != 1)
            logger_.log(
                "[WARN] Missing information on Light's technique_common. Check your COLLADA!");
        else if (technique->getAmbient())
            return processLightAmbient(technique->getAmbient(), light, manager);
        else if (technique->getDirectional())
            return processLightDirectional(technique->getDirectional(), light, manager);
        else if (technique->getPoint())
            return processLightPoint(technique->getPoint(), light, manager);
        else
            return processLightSpot(technique->getSpot(), light, manager);
        return {};
    });
    return withoutDuplicates(std::move(lights), logger_, "light");
}

Shared<scene::Light> COLLADAReader::processLightAmbient(daeElement* ambient, domLight* light,
                                                        const Manager& manager) {
    return makeLight(LightType::Ambient, static_cast<Technique::domAmbient&>(*ambient), *light,
                     manager);
}

Shared<scene::Light> COLLADAReader::processLightDirectional(daeElement* directional,
                                                            domLight* light,
                                                            const Manager& manager) {
    return makeLight(LightType::Directional, static_cast<Technique::domDirectional&>(*directional),
                     *light, manager);
}

Shared<scene::Light> COLLADAReader::processLightPoint(daeElement* point, domLight* light,
                                                      const Manager& manager) {
    return makeAttenuatedLight(LightType::Point, static_cast<Technique::domPoint&>(*point), *light,
                               manager);
}

Shared<scene::Light> COLLADAReader::processLightSpot(daeElement* spot, domLight* light,
                                                     const Manager& manager) {
    auto& kind = static_cast<Technique::domSpot&>(*spot);
    auto result = makeAttenuatedLight(LightType::Spot, kind, *light, manager);
    result->setFallOff(valueOr(kind.getFalloff_angle(), lightDefaults::fallOffAngle),
                       valueOr(kind.getFalloff_exponent(), lightDefaults::fallOffExponent));
    keepValueSids(*result, kind.getFalloff_angle(), kind.getFalloff_exponent());
    return result;
}

} // namespace kestrane::collada
