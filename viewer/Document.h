#pragma once

#include "Options.h"

#include <kestrane/scene/Forward.h>

#include <boost/shared_ptr.hpp>

namespace kestrane::viewer {

/// The folder with the sample scene, beside which the engine's own effects lie.
boost::filesystem::path bundledDataFolder();

/// Reads a scene, with an event manager of its own and at least one camera instance.
/// Throws std::runtime_error.
boost::shared_ptr<scene::SceneManager> loadDocument(const boost::filesystem::path& file);

/// Throws std::runtime_error.
void saveDocument(const boost::shared_ptr<scene::SceneManager>& scene,
                  const boost::filesystem::path& file, Options::FloatArrayFormat format);

/// A name beside `file` that nothing has yet: "room-edited.dae", then "room-edited-2.dae".
boost::filesystem::path freeNameBeside(const boost::filesystem::path& file);

} // namespace kestrane::viewer
