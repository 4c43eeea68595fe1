#pragma once

#include <kestrane/scene/Export.h>

#include <mutex>
#include <string>

namespace kestrane::scene {

/// The value that a material gives one parameter of its effect, as text. Any thread.
class KESTRANE_SCENE_API MaterialParameter {
public:
    /// The type of a parameter whose value names an image.
    static constexpr const char* textureType = "texture";

    MaterialParameter(std::string name, std::string type, std::string value);

    const std::string& getName() const { return name_; }
    const std::string& getType() const { return type_; }
    std::string getValue() const;
    void setValue(std::string value);

private:
    const std::string name_;
    const std::string type_;
    mutable std::mutex mutex_;
    std::string value_;
};

} // namespace kestrane::scene
