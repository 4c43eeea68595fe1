#pragma once

#include <kestrane/scene/Named.h>

namespace kestrane::scene {

/// An image file, for a texture or for the scene's surrounding.
class KESTRANE_SCENE_API Image : public Named {
public:
    Image(std::string id, std::string filename, std::string name)
        : Named(std::move(id), std::move(name)), filename_(std::move(filename)) {}

    const std::string& getFilename() const { return filename_; }

private:
    std::string filename_;
};

} // namespace kestrane::scene
