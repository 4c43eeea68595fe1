#pragma once

#include <kestrane/scene/Named.h>

namespace kestrane::scene {

/// A CgFX file that materials can use.
class KESTRANE_SCENE_API Effect : public Named {
public:
    Effect(std::string id, std::string filename, std::string name)
        : Named(std::move(id), std::move(name)), filename_(std::move(filename)) {}

    const std::string& getFilename() const { return filename_; }

private:
    std::string filename_;
};

} // namespace kestrane::scene
