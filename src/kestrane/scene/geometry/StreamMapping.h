#pragma once

#include <kestrane/scene/Forward.h>

#include <optional>
#include <string>

namespace kestrane::scene {

/// What a stream means to a mesh.
enum class StreamSemantic {
    Vertex = 0, ///< Stands for all of the mesh's vertex mappings.
    Position = 1,
    Color = 2,
    TexCoord0 = 3,
    TexCoord1 = 4,
    TexCoord2 = 5,
    TexCoord3 = 6,
    TexCoord4 = 7,
    TexCoord5 = 8,
    TexCoord6 = 9,
    TexCoord7 = 10,
    Normal = 11,
    Bitangent = 12,
    Tangent = 13,
    Other = 14 ///< Kept and saved, but not drawn.
};

/// The COLLADA name of `semantic`: "TEXCOORD" for every set, and empty for Other.
KESTRANE_SCENE_API std::string streamSemanticToString(StreamSemantic semantic);

/// The meaning of a COLLADA semantic. "TEXCOORD" is set 0, and what is not known is Other.
KESTRANE_SCENE_API StreamSemantic streamSemanticFromString(const std::string& name);

/// The set, from 0 to 7, if `semantic` is one of texture coordinates.
KESTRANE_SCENE_API std::optional<int> textureSetOf(StreamSemantic semantic);

/// One input of a primitive, or of a mesh's vertices.
struct KESTRANE_SCENE_API StreamMapping {
    /// The offset of a mesh's vertex mappings.
    static constexpr int noOffset = -1;

    StreamMapping(StreamSemantic meaning, boost::shared_ptr<Stream> source, int indexOffset);

    /// From a COLLADA semantic, which is kept as it is written.
    StreamMapping(std::string name, boost::shared_ptr<Stream> source, int indexOffset);

    StreamSemantic semantic;
    boost::shared_ptr<Stream> stream; ///< May be empty.
    int offset;                       ///< Of this input's index among the indices of one vertex.
    std::string semanticName;         ///< The semantic to save the input with.
};

} // namespace kestrane::scene
