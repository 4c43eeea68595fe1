#pragma once

#include <kestrane/engine/Export.h>

#include <boost/shared_ptr.hpp>

#include <string>

namespace kestrane::core::event {
class EventManager;
}

namespace kestrane::engine::resource {

class ResourceTexture;

/// Decodes the image files of one format into textures.
///
/// When pixels are ready, the handler stores the size and the faces and sets `needsUpload`, all
/// while it holds the texture's `loadLock`.
class KESTRANE_ENGINE_API IResourceTextureHandler {
public:
    virtual void init() = 0;

    /// Whether it reads files with this extension, which has its dot and is in any letter case.
    virtual bool handles(std::string extension) = 0;

    /// Decodes the texture's file before it returns.
    virtual void load(boost::shared_ptr<ResourceTexture> texture) = 0;

    /// Starts decoding, and counts that in the texture's `runningDecodes` until it is over.
    virtual void loadAsynchronous(boost::shared_ptr<ResourceTexture> texture) = 0;

    virtual void setEventManager(boost::shared_ptr<core::event::EventManager> eventManager) = 0;

protected:
    ~IResourceTextureHandler() = default;
};

} // namespace kestrane::engine::resource
