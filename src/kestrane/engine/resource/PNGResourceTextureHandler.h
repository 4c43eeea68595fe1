#pragma once

#include <kestrane/engine/Export.h>
#include <kestrane/engine/resource/IResourceTextureHandler.h>

#include <boost/filesystem/path.hpp>

#include <memory>

namespace kestrane::engine::resource {

/// Decodes PNG files into textures, off the calling thread.
///
/// A cube map comes from six files, named "negy_", "posy_", "posz_", "negz_", "posx_" and "negx_"
/// with a common ending, or from one file laid out as a vertical cross. A texture receives its
/// pixels whole or not at all; then "SyncScene" is raised. Failures are raised as
/// "DisplayMessageAt".
///
/// Owned by the resource manager. A decode that is under way needs neither the handler nor the
/// event manager to stay alive, and is given up when the process ends.
class KESTRANE_ENGINE_API PNGResourceTextureHandler : public IResourceTextureHandler {
public:
    PNGResourceTextureHandler();
    PNGResourceTextureHandler(const PNGResourceTextureHandler& other);
    PNGResourceTextureHandler& operator=(const PNGResourceTextureHandler& other);

    void init() override;
    bool handles(std::string extension) override;
    void load(boost::shared_ptr<ResourceTexture> texture) override;

    /// Decodes the thumbnail, if there is one, and starts on the full image.
    void loadAsynchronous(boost::shared_ptr<ResourceTexture> texture) override;

    void setEventManager(boost::shared_ptr<core::event::EventManager> manager) override;

    virtual ~PNGResourceTextureHandler();

protected:
    /// Decodes `file` or, if that does not exist, the texture's own.
    void internalLoad(const boost::shared_ptr<ResourceTexture>& texture,
                      const boost::filesystem::path& file);

    /// Decodes one file into one face.
    void reentrantLoadPNG(const boost::shared_ptr<ResourceTexture>& texture,
                          const boost::filesystem::path& file, int face);

    boost::shared_ptr<core::event::EventManager> eventManager;

private:
    class Outlet;

    /// The handler of a decoding thread, which raises its events where its maker does.
    explicit PNGResourceTextureHandler(std::shared_ptr<Outlet> outlet);

    void loadCubeMap(ResourceTexture& texture, const boost::filesystem::path& file);

    /// False, with the reason reported and the texture as it was, if there are no pixels.
    bool decodeInto(ResourceTexture& texture, const boost::filesystem::path& file, int face);

    void report(const std::string& error);

    std::shared_ptr<Outlet> outlet_;
};

} // namespace kestrane::engine::resource
