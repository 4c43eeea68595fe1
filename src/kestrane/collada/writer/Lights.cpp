#include <kestrane/collada/COLLADAWriter.h>

#include <kestrane/collada/detail/LightDefaults.h>
#include <kestrane/collada/detail/Values.h>

namespace kestrane::collada {

namespace {

using LightType = scene::Light::LightType;

const char* elementFor(LightType type) {
    switch (type) {
    case LightType::Ambient:
        return "ambient";
    case LightType::Directional:
        return "directional";
    case LightType::Point:
        return "point";
    case LightType::Spot:
        return "spot";
    }
    return nullptr;
}

void addValues(io::Document& document, const scene::Light& light, daeElement* kind) {
    const LightType type = light.getLightType();
    addValue(document, kind, "color", numbersOf(light.getColor()), light);
    if (type == LightType::Point || type == LightType::Spot) {
        addUnlessDefault(document, kind, "constant_attenuation", light.getConstantAttenuation(),
                         lightDefaults::constantAttenuation, light);
        addUnlessDefault(document, kind, "linear_attenuation", light.getLinearAttenuation(),
                         lightDefaults::linearAttenuation, light);
        addUnlessDefault(document, kind, "quadratic_attenuation", light.getQuadraticAttenuation(),
                         lightDefaults::quadraticAttenuation, light);
    }
    if (type == LightType::Spot) {
        addUnlessDefault(document, kind, "falloff_angle", light.getFallOffAngle(),
                         lightDefaults::fallOffAngle, light);
        addUnlessDefault(document, kind, "falloff_exponent", light.getFallOffExponent(),
                         lightDefaults::fallOffExponent, light);
    }
}

} // namespace

void COLLADAWriter::writeLibraryLights(const Manager& manager) {
    const auto lights = manager->getLightLibrary();
    if (lights.empty())
        return;
    daeElement* library = addLibrary("library_lights");
    for (const auto& light : lights) {
        daeElement* element = addNamed(*document_, library, "light", *light);
        if (const char* kind = elementFor(light->getLightType()))
            addValues(*document_, *light,
                      document_->add(document_->add(element, "technique_common"), kind));
    }
}

} // namespace kestrane::collada
