#include "Document.h"

#include <kestrane/collada/COLLADAReader.h>
#include <kestrane/core/event/EventManager.h>
#include <kestrane/scene/SceneManager.h>

#include <boost/filesystem/operations.hpp>
#include <boost/make_shared.hpp>

namespace kestrane::viewer {

namespace fs = boost::filesystem;

namespace {

/// Runs a reader or a writer, which fail by their result or by an exception.
template <typename Transfer>
void require(const std::string& failure, Transfer transfer) {
    try {
        if (transfer())
            return;
    } catch (const std::exception& error) {
        throw std::runtime_error(failure + ": " + error.what());
    }
    throw std::runtime_error(failure);
}

} // namespace

fs::path bundledDataFolder() {
    boost::system::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    const fs::path installed = program.parent_path() / KESTRANE_INSTALLED_DATA;
    return fs::is_directory(installed, error) ? installed : KESTRANE_SOURCE_DATA;
}

boost::shared_ptr<scene::SceneManager> loadDocument(const fs::path& file) {
    constexpr bool networked = false;
    const auto events = boost::make_shared<core::event::EventManager>(networked);
    const auto scene = boost::make_shared<scene::SceneManager>(events);
    require("cannot read " + file.string(),
            [&] { return collada::COLLADAReader(file.string()).loadScene(scene); });
    if (scene->getCameraInstanceCount() == 0)
        scene->createNewCamera(scene::Camera::Type::Perspective, "", "");
    return scene;
}

void saveDocument(const boost::shared_ptr<scene::SceneManager>& scene, const fs::path& file,
                  Options::FloatArrayFormat format) {
    const scene::SceneLock lock(*scene);
    require("cannot write " + file.string(),
            [&] { return collada::COLLADAWriter(file.string(), format).saveScene(scene, 0); });
}

fs::path freeNameBeside(const fs::path& file) {
    const std::string stem = (file.parent_path() / file.stem()).string() + "-edited";
    fs::path name = stem + ".dae";
    for (int number = 2; fs::exists(fs::symlink_status(name)); ++number)
        name = stem + '-' + std::to_string(number) + ".dae";
    return name;
}

} // namespace kestrane::viewer
