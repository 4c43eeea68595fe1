#include <kestrane/engine/resource/ResourceManager.h>

#include <kestrane/core/event/EventNames.h>
#include <kestrane/core/system/FileSystemIO.h>
#include <kestrane/core/utils/Text.h>
#include <kestrane/engine/resource/PNGResourceTextureHandler.h>
#include <kestrane/engine/resource/detail/Files.h>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace kestrane::engine::resource {

namespace {

constexpr std::array<GLenum, ResourceTexture::cubeFaceCount> cubeFaceTargets{
    GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, GL_TEXTURE_CUBE_MAP_POSITIVE_Y, GL_TEXTURE_CUBE_MAP_POSITIVE_Z,
    GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, GL_TEXTURE_CUBE_MAP_NEGATIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_X};

void specifyImage(GLenum target, int width, int height, const unsigned char* pixels) {
    glTexImage2D(target, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
}

bool proxyAccepts(GLenum proxy, int width, int height) {
    specifyImage(proxy, width, height, nullptr);
    GLint acceptedWidth = 0;
    glGetTexLevelParameteriv(proxy, 0, GL_TEXTURE_WIDTH, &acceptedWidth);
    return acceptedWidth == width;
}

bool isUsableCubeMap(const ResourceTexture& texture) {
    const auto& faces = texture.faces;
    return std::find(faces.begin(), faces.end(), nullptr) == faces.end() &&
           texture.width == texture.height &&
           proxyAccepts(GL_PROXY_TEXTURE_CUBE_MAP, texture.width, texture.height);
}

// The first binding decides the kind of a GL texture for good, so it is not left to a sampler.
GLTexture createTexture(GLenum target) {
    GLTexture texture = GLTexture::create();
    glBindTexture(target, texture.name());
    glBindTexture(target, 0);
    return texture;
}

} // namespace

ResourceManager::ResourceManager(boost::shared_ptr<core::system::IOHandler> ioHandler)
    : EventBase({}),
      ioHandler(ioHandler ? ioHandler : boost::make_shared<core::system::FileSystemIO>()),
      handlers{boost::make_shared<PNGResourceTextureHandler>()} {}

ResourceManager::~ResourceManager() = default;

void ResourceManager::setEventManager(boost::shared_ptr<core::event::EventManager> eventManager) {
    EventBase::setEventManager(eventManager);
    for (const auto& handler : handlers)
        handler->setEventManager(eventManager);
}

std::string ResourceManager::loadEffect(std::string name) {
    if (!ioHandler) {
        displayMessage("No IOHandler installed. Could not load effect.");
        return {};
    }
    std::ifstream file(ioHandler->getResourceFullPath(std::move(name)).string());
    if (!file)
        return {};
    std::ostringstream text;
    text << file.rdbuf();
    return text.str() + '\n';
}

void ResourceManager::init() {
    for (const auto& handler : handlers)
        handler->init();
}

void ResourceManager::setIOHandler(boost::shared_ptr<core::system::IOHandler> handler) {
    ioHandler = std::move(handler);
}

boost::filesystem::path ResourceManager::resolveTextureName(const std::string& name) const {
    boost::filesystem::path file = ioHandler->getResourceFullPath(name);
    // Effects written on Windows name their textures with backslashes, which are no separators
    // here; a file whose name holds them is still found first.
    if (!detail::fileExists(file) && name.find('\\') != std::string::npos) {
        std::string forward = name;
        std::replace(forward.begin(), forward.end(), '\\', '/');
        file = ioHandler->getResourceFullPath(forward);
    }
    return file;
}

boost::shared_ptr<ResourceTexture> ResourceManager::loadResourceTexture(const std::string& name,
                                                                        const std::string& type) {
    if (!ioHandler)
        return {};
    const boost::filesystem::path file = resolveTextureName(name);
    if (!detail::fileExists(file))
        return {};
    if (const auto cached = textures.find(file.string()); cached != textures.end())
        return cached->second;

    const std::string extension = file.extension().string();
    const auto handler = findHandler(extension);
    if (!handler) {
        displayMessage("[ERROR] Can not handle " + extension + " type of image format.");
        return {};
    }

    const auto texture = boost::make_shared<ResourceTexture>(file, core::utils::lowerCased(type));
    names_.push_back(createTexture(texture->isCubeMap() ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D));
    texture->textureID = names_.back().name();
    handler->loadAsynchronous(texture);

    const std::lock_guard lock(texturesLock);
    textures.emplace(file.string(), texture);
    return texture;
}

bool ResourceManager::needsProcessing() const {
    return firstWaitingTexture() != nullptr;
}

bool ResourceManager::isLoading() const {
    const std::lock_guard lock(texturesLock);
    // In this order, since a decode asks for its upload before it ends.
    return std::any_of(textures.begin(), textures.end(), [](const auto& entry) {
        return entry.second->runningDecodes > 0 || entry.second->needsUpload;
    });
}

void ResourceManager::update() {
    if (const auto texture = firstWaitingTexture())
        upload(texture);
}

void ResourceManager::upload(const boost::shared_ptr<ResourceTexture>& texture) {
    if (texture->isCubeMap())
        uploadCubeMap(texture);
    else
        uploadRegularTexture(texture);
}

void ResourceManager::uploadRegularTexture(const boost::shared_ptr<ResourceTexture>& texture) {
    std::unique_lock lock(texture->loadLock);
    const bool shrunk = shrinkToFit(*texture);
    const int width = texture->width;
    const int height = texture->height;

    glBindTexture(GL_TEXTURE_2D, texture->textureID);
    specifyImage(GL_TEXTURE_2D, width, height, texture->faces[0].get());
    glGenerateMipmap(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    texture->needsUpload = false;
    lock.unlock();

    if (shrunk)
        displayMessage("[WARN] Image " + texture->path.filename().string() + " was resized to " +
                       std::to_string(width) + 'x' + std::to_string(height) + '.');
}

void ResourceManager::uploadCubeMap(const boost::shared_ptr<ResourceTexture>& texture) {
    std::unique_lock lock(texture->loadLock);
    const bool usable = isUsableCubeMap(*texture);
    if (usable) {
        glBindTexture(GL_TEXTURE_CUBE_MAP, texture->textureID);
        for (std::size_t face = 0; face < cubeFaceTargets.size(); ++face)
            specifyImage(cubeFaceTargets[face], texture->width, texture->height,
                         texture->faces[face].get());
        glGenerateMipmap(GL_TEXTURE_CUBE_MAP);
        glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    }
    texture->needsUpload = false;
    lock.unlock();

    if (!usable)
        displayMessage("[ERROR] Cube map " + texture->path.filename().string() +
                       " needs six square faces of a size that OpenGL accepts.");
}

bool ResourceManager::checkGLProxy(int width, int height) {
    return proxyAccepts(GL_PROXY_TEXTURE_2D, width, height);
}

boost::shared_ptr<IResourceTextureHandler>
ResourceManager::findHandler(const std::string& extension) const {
    for (const auto& handler : handlers)
        if (handler->handles(extension))
            return handler;
    return {};
}

boost::shared_ptr<ResourceTexture> ResourceManager::firstWaitingTexture() const {
    const std::lock_guard lock(texturesLock);
    for (const auto& [path, texture] : textures)
        if (texture->needsUpload)
            return texture;
    return {};
}

bool ResourceManager::shrinkToFit(ResourceTexture& texture) {
    int width = texture.width;
    int height = texture.height;
    while (width > 1 && height > 1 && !checkGLProxy(width, height)) {
        width /= 2;
        height /= 2;
    }
    if (width == texture.width)
        return false;
    texture.resize(width, height);
    return true;
}

void ResourceManager::displayMessage(const std::string& text) {
    triggerEvent(core::event::names::displayMessageAt, text + ", 10, 10");
}

} // namespace kestrane::engine::resource
