#pragma once

#include <kestrane/scene/Forward.h>

#include <boost/filesystem/path.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <mutex>
#include <random>
#include <string>
#include <vector>

namespace kestrane::soak {

/// A scene built through the scene model and edited from another thread without pause: cubes
/// come and go, move, turn, hide and change material. The number of cubes rises and falls
/// between two bounds, so that whatever a cube costs is paid again and again.
///
/// Owned by the soak. Only the editing thread calls edit().
class Workshop {
public:
    Workshop(boost::shared_ptr<core::event::EventManager> events,
             const boost::filesystem::path& effectFile, std::uint32_t seed);

    boost::shared_ptr<scene::SceneManager> scene() const { return scene_; }

    /// Changes one thing.
    void edit();

    /// The IDs of the cubes there are, and of the materials. Any thread.
    std::vector<std::string> cubeIDs() const;
    std::vector<std::string> materialIDs() const;

    static constexpr int fewestCubes = 20;
    static constexpr int mostCubes = 120;

private:
    void addCube();
    void removeCube();
    boost::shared_ptr<scene::Node> anyCube();
    boost::shared_ptr<scene::Material> anyMaterial();

    const boost::shared_ptr<scene::SceneManager> scene_;
    std::vector<boost::shared_ptr<scene::Material>> materials_;
    std::mt19937 random_;
    long made_ = 0;
    bool growing_ = true;

    mutable std::mutex mutex_;
    std::vector<boost::shared_ptr<scene::Node>> cubes_;
};

} // namespace kestrane::soak
