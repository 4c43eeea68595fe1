#include <kestrane/collada/COLLADAWriter.h>

#include <kestrane/collada/detail/Values.h>

namespace kestrane::collada {

void COLLADAWriter::writeLibraryCameras(const Manager& manager) {
    const auto cameras = manager->getCameraLibrary();
    if (cameras.empty())
        return;
    daeElement* library = addLibrary("library_cameras");
    for (const auto& camera : cameras) {
        daeElement* optics =
            document_->add(addNamed(*document_, library, "camera", *camera), "optics");
        const bool isOrthographic = camera->getCameraType() == scene::Camera::Type::Orthographic;
        daeElement* projection = document_->add(document_->add(optics, "technique_common"),
                                                isOrthographic ? "orthographic" : "perspective");
        addValue(*document_, projection, isOrthographic ? "ymag" : "yfov", {camera->getYFov()},
                 *camera);
        addValue(*document_, projection, "znear", {camera->getZNear()}, *camera);
        addValue(*document_, projection, "zfar", {camera->getZFar()}, *camera);
    }
}

} // namespace kestrane::collada
