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
        document_->addNumbers(projection, isOrthographic ? "ymag" : "yfov", {camera->getYFov()});
        document_->addNumbers(projection, "znear", {camera->getZNear()});
        document_->addNumbers(projection, "zfar", {camera->getZFar()});
    }
}

} // namespace kestrane::collada
