#pragma once

#include <boost/filesystem/path.hpp>

namespace kestrane::scene {
class Mesh;
}

// The large documents of the loading benchmarks, written as they are needed: none is kept.

namespace kestrane::benchmarks {

/// One node that shows `mesh`, whose vertices have positions and normals.
void writeMeshDocument(const boost::filesystem::path& file, const scene::Mesh& mesh);

/// `count` nodes under the visual scene, in groups of a hundred: a group node and 99 nodes that
/// each show the one cube.
void writeNodesDocument(const boost::filesystem::path& file, int count);

/// `count` cubes of their own, each shown by a node.
void writeGeometriesDocument(const boost::filesystem::path& file, int count);

/// `count` nodes side by side under one parent, each showing the same cube.
void writeSiblingsDocument(const boost::filesystem::path& file, int count);

} // namespace kestrane::benchmarks
