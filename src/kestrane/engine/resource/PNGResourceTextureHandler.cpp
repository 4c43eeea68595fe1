#include <kestrane/engine/resource/PNGResourceTextureHandler.h>

#include <kestrane/core/event/EventManager.h>
#include <kestrane/core/event/EventNames.h>
#include <kestrane/core/utils/Text.h>
#include <kestrane/engine/resource/ResourceTexture.h>
#include <kestrane/engine/resource/detail/CubeMap.h>
#include <kestrane/engine/resource/detail/DecodingThreads.h>
#include <kestrane/engine/resource/detail/Files.h>
#include <kestrane/engine/resource/detail/PNGDecoder.h>

#include <boost/make_shared.hpp>
#include <boost/weak_ptr.hpp>

#include <mutex>

namespace kestrane::engine::resource {

namespace names = core::event::names;
using core::event::EventManager;

/// The way from decoding threads to the handler's present event manager, which it does not own.
class PNGResourceTextureHandler::Outlet {
public:
    void connect(const boost::shared_ptr<EventManager>& manager) {
        const std::lock_guard lock(mutex_);
        manager_ = manager;
    }

    void raise(const char* type, const std::string& data) const {
        if (detail::isProcessEnding())
            return;
        if (const auto manager = connected())
            manager->triggerEvent(type, data);
    }

private:
    boost::shared_ptr<EventManager> connected() const {
        const std::lock_guard lock(mutex_);
        return manager_.lock();
    }

    mutable std::mutex mutex_;
    boost::weak_ptr<EventManager> manager_;
};

namespace {

void publishFace(detail::DecodedPNG image, ResourceTexture& texture, int face) {
    const std::lock_guard lock(texture.loadLock);
    if (image.width != texture.width || image.height != texture.height)
        texture.faces = {};
    texture.faces.at(face) = std::move(image.pixels);
    texture.width = image.width;
    texture.height = image.height;
    texture.faceCount = 1;
    texture.needsUpload = true;
}

void publishCube(ResourceTexture& cube, ResourceTexture& texture) {
    const std::lock_guard lock(texture.loadLock);
    texture.faces.swap(cube.faces);
    texture.width = cube.width;
    texture.height = cube.height;
    texture.faceCount = cube.faceCount;
    texture.needsUpload = true;
}

} // namespace

PNGResourceTextureHandler::PNGResourceTextureHandler() : outlet_(std::make_shared<Outlet>()) {}

PNGResourceTextureHandler::PNGResourceTextureHandler(std::shared_ptr<Outlet> outlet)
    : outlet_(std::move(outlet)) {}

PNGResourceTextureHandler::PNGResourceTextureHandler(const PNGResourceTextureHandler& other)
    : PNGResourceTextureHandler() {
    *this = other;
}

PNGResourceTextureHandler&
PNGResourceTextureHandler::operator=(const PNGResourceTextureHandler& other) {
    PNGResourceTextureHandler::setEventManager(other.eventManager);
    return *this;
}

PNGResourceTextureHandler::~PNGResourceTextureHandler() = default;

void PNGResourceTextureHandler::init() {}

bool PNGResourceTextureHandler::handles(std::string extension) {
    return core::utils::lowerCased(extension) == ".png";
}

void PNGResourceTextureHandler::load(boost::shared_ptr<ResourceTexture> texture) {
    internalLoad(texture, {});
}

void PNGResourceTextureHandler::loadAsynchronous(boost::shared_ptr<ResourceTexture> texture) {
    if (const auto thumbnail = texture->getThumbsPath(); detail::fileExists(thumbnail))
        internalLoad(texture, thumbnail);

    ++texture->runningDecodes;
    detail::startDecodingThread([texture, outlet = outlet_] {
        PNGResourceTextureHandler(outlet).load(texture);
        --texture->runningDecodes;
    });
}

void PNGResourceTextureHandler::setEventManager(boost::shared_ptr<EventManager> manager) {
    outlet_->connect(manager);
    eventManager = std::move(manager);
}

void PNGResourceTextureHandler::internalLoad(const boost::shared_ptr<ResourceTexture>& texture,
                                             const boost::filesystem::path& file) {
    try {
        const boost::filesystem::path& source = detail::fileExists(file) ? file : texture->path;
        if (texture->isCubeMap())
            loadCubeMap(*texture, source);
        else
            reentrantLoadPNG(texture, source, 0);
    } catch (const std::exception&) {
        report(detail::pngErrors::badImage);
    }
}

void PNGResourceTextureHandler::reentrantLoadPNG(const boost::shared_ptr<ResourceTexture>& texture,
                                                 const boost::filesystem::path& file, int face) {
    if (decodeInto(*texture, file, face))
        outlet_->raise(names::syncScene, "");
}

void PNGResourceTextureHandler::loadCubeMap(ResourceTexture& texture,
                                            const boost::filesystem::path& file) {
    std::vector<boost::filesystem::path> files = detail::cubeFaceFiles(file);
    const bool isCross = files.empty();
    if (isCross)
        files = {file};

    std::vector<boost::shared_ptr<ResourceTexture>> images;
    for (const boost::filesystem::path& imageFile : files) {
        images.push_back(boost::make_shared<ResourceTexture>(imageFile, "2D"));
        if (!decodeInto(*images.back(), imageFile, 0))
            return;
    }

    const auto cube = isCross ? detail::cubeFromCross(*images[0]) : detail::cubeFromFaces(images);
    if (!cube) {
        report("Cube map " + file.filename().string() + " does not have six faces of one size.");
        return;
    }
    publishCube(*cube, texture);
    outlet_->raise(names::syncScene, "");
}

bool PNGResourceTextureHandler::decodeInto(ResourceTexture& texture,
                                           const boost::filesystem::path& file, int face) {
    detail::DecodedPNG image = detail::decodePNG(file);
    if (image.error)
        report(image.error);
    if (!image.pixels)
        return false;
    publishFace(std::move(image), texture, face);
    return true;
}

void PNGResourceTextureHandler::report(const std::string& error) {
    outlet_->raise(names::displayMessageAt, "[ERROR] " + error + ", 10,10");
}

} // namespace kestrane::engine::resource
