#pragma once

#include <kestrane/scene/Export.h>

#include <string>
#include <utility>

namespace kestrane::scene {

/// The id and the name of a record. Neither changes after construction.
class KESTRANE_SCENE_API Named {
public:
    const std::string& getID() const { return id_; }
    const std::string& getName() const { return name_; }

protected:
    Named(std::string id, std::string name) : id_(std::move(id)), name_(std::move(name)) {}
    ~Named() = default;

private:
    std::string id_;
    std::string name_;
};

} // namespace kestrane::scene
