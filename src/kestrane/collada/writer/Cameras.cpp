#include <kestrane/collada/COLLADAWriter.h>

#include <kestrane/collada/detail/Optics.h>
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
        const optics::Given written =
            optics::writtenOptics(camera->getGivenOptics(), isOrthographic, camera->getYFov());
        // In the precision that they were read with, so that they give the same field again.
        const auto addGiven = [&](const char* element, const std::optional<double>& value) {
            if (value)
                addValue(*document_, projection, element, *value, *camera);
        };
        addGiven(isOrthographic ? "xmag" : "xfov", written.horizontal);
        addGiven(isOrthographic ? "ymag" : "yfov", written.vertical);
        addGiven("aspect_ratio", written.aspectRatio);
        addValue(*document_, projection, "znear", {camera->getZNear()}, *camera);
        addValue(*document_, projection, "zfar", {camera->getZFar()}, *camera);
    }
}

} // namespace kestrane::collada
