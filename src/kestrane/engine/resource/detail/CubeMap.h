#pragma once

#include <kestrane/engine/resource/ResourceTexture.h>

#include <boost/filesystem/path.hpp>
#include <boost/shared_ptr.hpp>

#include <vector>

namespace kestrane::engine::resource::detail {

/// The files of the six faces, in their order, if the name of `file` marks it as one of them.
///
/// They are found in any letter case. The list is empty for any other name.
std::vector<boost::filesystem::path> cubeFaceFiles(const boost::filesystem::path& file);

/// A cube map that takes the pixels of six images. Empty unless they are of one size.
boost::shared_ptr<ResourceTexture>
cubeFromFaces(const std::vector<boost::shared_ptr<ResourceTexture>>& images);

/// A cube map cut from a vertical cross of three by four cells. Empty if that is too small.
boost::shared_ptr<ResourceTexture> cubeFromCross(ResourceTexture& cross);

} // namespace kestrane::engine::resource::detail
