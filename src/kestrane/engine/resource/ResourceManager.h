#pragma once

#include <kestrane/core/event/EventBase.h>
#include <kestrane/core/system/IOHandler.h>
#include <kestrane/engine/Export.h>
#include <kestrane/engine/resource/GLObject.h>
#include <kestrane/engine/resource/IResourceTextureHandler.h>
#include <kestrane/engine/resource/ResourceTexture.h>

#include <boost/shared_ptr.hpp>

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace kestrane::engine::resource {

/// Finds the files of effects and textures, and brings decoded textures to OpenGL.
///
/// Owned by the effect manager and used on the render thread. It keeps one texture for each image
/// file, and their GL names, for as long as it lives. Errors for the user are raised as
/// "DisplayMessageAt".
class KESTRANE_ENGINE_API ResourceManager : public core::event::EventBase {
public:
    /// Without an I/O handler it looks in the default data folders.
    explicit ResourceManager(boost::shared_ptr<core::system::IOHandler> ioHandler = {});
    ~ResourceManager() override;

    /// Also gives the event manager to the texture handlers.
    void setEventManager(boost::shared_ptr<core::event::EventManager> eventManager) override;

    /// The text of a file, followed by a line end. Empty if there is no such file.
    virtual std::string loadEffect(std::string name);

    void init();

    boost::shared_ptr<core::system::IOHandler> getIOHandler() const { return ioHandler; }
    void setIOHandler(boost::shared_ptr<core::system::IOHandler> handler);

    /// The texture of an image file. It has its GL name at once and its pixels later.
    ///
    /// `type` is "cube", in any letter case, for a cube map; only the first request for a file
    /// decides. The result is empty if there is no such file or no handler for its format.
    boost::shared_ptr<ResourceTexture> loadResourceTexture(const std::string& name,
                                                           const std::string& type);

    /// Whether a decoded texture waits for update().
    bool needsProcessing() const;

    /// Whether a texture is still being decoded or waits for update(). Once it is false, every
    /// texture requested so far has arrived in OpenGL or has failed.
    bool isLoading() const;

    /// Uploads one waiting texture: the one whose path sorts first.
    void update();

protected:
    void upload(const boost::shared_ptr<ResourceTexture>& texture);

    /// Halves the image until OpenGL accepts it.
    void uploadRegularTexture(const boost::shared_ptr<ResourceTexture>& texture);

    void uploadCubeMap(const boost::shared_ptr<ResourceTexture>& texture);

    /// Whether OpenGL accepts a two-dimensional texture of this size.
    bool checkGLProxy(int width, int height);

    boost::shared_ptr<core::system::IOHandler> ioHandler;
    std::vector<boost::shared_ptr<IResourceTextureHandler>> handlers;

    /// By full path.
    std::map<std::string, boost::shared_ptr<ResourceTexture>> textures;
    mutable std::mutex texturesLock;

private:
    /// The file that the I/O handler finds for `name`, whose backslashes may be separators.
    boost::filesystem::path resolveTextureName(const std::string& name) const;
    boost::shared_ptr<IResourceTextureHandler> findHandler(const std::string& extension) const;
    boost::shared_ptr<ResourceTexture> firstWaitingTexture() const;

    /// False if the texture fits as it is.
    bool shrinkToFit(ResourceTexture& texture);

    void displayMessage(const std::string& text);

    std::vector<GLTexture> names_;
};

} // namespace kestrane::engine::resource
