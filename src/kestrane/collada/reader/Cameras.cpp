#include <kestrane/collada/COLLADAReader.h>

#include <kestrane/collada/detail/Elements.h>

namespace kestrane::collada {

namespace {

using Optics = domCamera::domOptics::domTechnique_common;

constexpr float defaultField = 45.0f;
constexpr float defaultZNear = 0.1f;
constexpr float defaultZFar = 1000.0f;

/// The vertical field of view or, for an orthographic camera, the magnification.
float fieldOf(double horizontal, double vertical, double aspectRatio) {
    if (vertical != 0)
        return static_cast<float>(vertical);
    if (horizontal != 0)
        return static_cast<float>(aspectRatio != 0 ? horizontal / aspectRatio : horizontal);
    return defaultField;
}

template <typename Projection>
Shared<scene::Camera> makeCamera(scene::Camera::Type type, Projection& projection,
                                 double horizontal, double vertical, domCamera& element,
                                 const Shared<scene::SceneManager>& manager) {
    auto camera = boost::make_shared<scene::Camera>(manager, type, textOf(element.getId()),
                                                    textOf(element.getName()));
    camera->setYFov(fieldOf(horizontal, vertical, valueOr(projection.getAspect_ratio(), 1.0)));
    camera->setZNear(valueOr(projection.getZnear(), defaultZNear));
    camera->setZFar(valueOr(projection.getZfar(), defaultZFar));
    keepValueSids(*camera, projection.getZnear(), projection.getZfar());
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
    auto result =
        makeCamera(scene::Camera::Type::Perspective, projection, valueOr(projection.getXfov(), 0.0),
                   valueOr(projection.getYfov(), 0.0), *camera, manager);
    keepValueSids(*result, projection.getYfov());
    return result;
}

Shared<scene::Camera> COLLADAReader::processCameraOrthographic(daeElement* orthographic,
                                                               domCamera* camera,
                                                               const Manager& manager) {
    auto& projection = static_cast<Optics::domOrthographic&>(*orthographic);
    auto result = makeCamera(scene::Camera::Type::Orthographic, projection,
                             valueOr(projection.getXmag(), 1.0), valueOr(projection.getYmag(), 1.0),
                             *camera, manager);
    keepValueSids(*result, projection.getYmag());
    return result;
}

} // namespace kestrane::collada
