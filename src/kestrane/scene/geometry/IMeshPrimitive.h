#pragma once

#include <kestrane/scene/geometry/StreamMapping.h>

#include <string>
#include <vector>

namespace kestrane::scene {

/// The faces of a mesh that share their inputs and their material.
///
/// The index stream holds `stride` indices for each vertex: input `o` of vertex `k` reads entry
/// k * stride + o. The indices are as they were given, and may lie past the end of a stream.
class KESTRANE_SCENE_API IMeshPrimitive {
public:
    enum class Type {
        Triangles = 1,
        Polygons = 2,
        Lines = 3,
        LineStrips = 4,
        PolyList = 5,
        TriFans = 6,
        TriStrips = 7
    };

    virtual Type getType() const = 0;

    /// The number of faces.
    virtual unsigned getCount() const = 0;

    virtual const std::vector<StreamMapping>& getStreamMapping() const = 0;
    virtual const std::vector<unsigned>& getIndexStream() const = 0;

    /// The largest offset among the inputs plus one; 0 without inputs.
    virtual unsigned getIndexStreamStride() const = 0;

    /// The name to which an instance of the mesh binds a material.
    virtual std::string getMaterialSymbol() const = 0;
    virtual void setMaterialSymbol(std::string symbol) = 0;

protected:
    ~IMeshPrimitive() = default;
};

} // namespace kestrane::scene
