#pragma once

#include <boost/filesystem/path.hpp>

namespace kestrane::scene {
class Mesh;
}

// The large documents of the loading benchmarks, written as they are needed: none is kept.

namespace kestrane::benchmarks {

/// One node that shows `mesh`, whose vertices have positions and normals.
void writeMeshDocument(const boost::filesystem::path& file, const scene::Mesh& mesh);

/// `count` nodes that each show a cube, in groups of a hundred under the visual scene.
void writeNodesDocument(const boost::filesystem::path& file, int count);

/// `count` cubes of their own, each shown by a node.
void writeGeometriesDocument(const boost::filesystem::path& file, int count);

/// `count` nodes side by side under one parent, each showing the same cube.
void writeSiblingsDocument(const boost::filesystem::path& file, int count);

} // namespace kestrane::benchmarks
