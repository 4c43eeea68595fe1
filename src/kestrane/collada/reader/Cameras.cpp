#include <kestrane/collada/COLLADAReader.h>

#include <kestrane/collada/detail/Elements.h>
#include <kestrane/collada/detail/Optics.h>

#include <optional>

namespace kestrane::collada {

namespace {

using Optics = domCamera::domOptics::domTechnique_common;

constexpr float defaultZNear = 0.1f;
constexpr float defaultZFar = 1000.0f;

template <typename Value>
std::optional<double> givenValue(const daeSmartRef<Value>& value) {
    return value ? std::optional<double>(value->getValue()) : std::nullopt;
}

template <typename Projection, typename Horizontal, typename Vertical>
Shared<scene::Camera> makeCamera(scene::Camera::Type type, Projection& projection,
                                 const daeSmartRef<Horizontal>& horizontal,
                                 const daeSmartRef<Vertical>& vertical, domCamera& element,
                                 const Shared<scene::SceneManager>& manager) {
    auto camera = boost::make_shared<scene::Camera>(manager, type, textOf(element.getId()),
                                                    textOf(element.getName()));
    const double fallback = optics::defaultValue(type == scene::Camera::Type::Orthographic);
    const float field = optics::fieldOf(valueOr(horizontal, fallback), valueOr(vertical, fallback),
                                        valueOr(projection.getAspect_ratio(), 1.0));
    camera->setYFov(field);
    camera->setZNear(valueOr(projection.getZnear(), defaultZNear));
    camera->setZFar(valueOr(projection.getZfar(), defaultZFar));
    camera->setGivenOptics(optics::Given{givenValue(horizontal), givenValue(vertical),
                                         givenValue(projection.getAspect_ratio()), field});
    keepValueSids(*camera, horizontal, vertical, projection.getAspect_ratio(),
                  projection.getZnear(), projection.getZfar());
    return camera;
}

} // namespace

SharedList<scene::Camera> COLLADAReader::processLibraryCameras(domLibrary_cameras* library,
                                                               const Manager& manager) {
    if (!library) {
        logger_.log("[INFO] COLLADA file has no library of cameras to process.");
        return {};
    }
    const auto elements = elementsFrom(library, &domLibrary_cameras::getCamera_array);
    auto cameras = readEach(elements, [&](domCamera* camera) -> Shared<scene::Camera> {
        Optics* optics = camera->getOptics() ? camera->getOptics()->getTechnique_common() : nullptr;
        if (!camera->getOptics())
            logger_.log("[WARN] Camera has no optics information. Discarding camera.");
        else if (!optics)
            logger_.log("[WARN] Camera Optics do no define a technique_common. Discarding camera.");
        else if (optics->getContents().getCount() != 1)
            logger_.log(
                "[WARN] Missing information on cameras's technique_common. Check your COLLADA!");
        else if (optics->getPerspective())
            return processCameraPerspective(optics->getPerspective(), camera, manager);
        else
            return processCameraOrthographic(optics->getOrthographic(), camera, manager);
        return {};
    });
    return withoutDuplicates(std::move(cameras), logger_, "camera");
}

Shared<scene::Camera> COLLADAReader::processCameraPerspective(daeElement* perspective,
                                                              domCamera* camera,
                                                              const Manager& manager) {
    auto& projection = static_cast<Optics::domPerspective&>(*perspective);
    return makeCamera(scene::Camera::Type::Perspective, projection, projection.getXfov(),
                      projection.getYfov(), *camera, manager);
}

Shared<scene::Camera> COLLADAReader::processCameraOrthographic(daeElement* orthographic,
                                                               domCamera* camera,
                                                               const Manager& manager) {
    auto& projection = static_cast<Optics::domOrthographic&>(*orthographic);
    return makeCamera(scene::Camera::Type::Orthographic, projection, projection.getXmag(),
                      projection.getYmag(), *camera, manager);
}

} // namespace kestrane::collada
