#pragma once

#include <boost/filesystem/path.hpp>

#include <optional>
#include <string>
#include <vector>

// The files beside a document that hold its float arrays. docs/collada.md has their layout.

namespace kestrane::collada::io {

/// The document's name without its extension.
boost::filesystem::path sideFileFolder(const boost::filesystem::path& document);

/// The floats of the file `name` in `folder`. Nothing when it does not open or lies outside the
/// folder. Throws the decompressor's or the archive's exception when it is corrupt.
std::optional<std::vector<float>> readSideFile(const boost::filesystem::path& folder,
                                               const std::string& name);

/// `level` is zlib's. Throws std::ios_base::failure when the file cannot be written to its end.
void writeSideFile(const boost::filesystem::path& file, const std::vector<float>& floats,
                   int level);

} // namespace kestrane::collada::io
