#include <kestrane/scene/geometry/StreamMapping.h>

#include <utility>

namespace kestrane::scene {

namespace {

/// Of two names for one meaning, the first is the one that is written.
constexpr std::pair<StreamSemantic, const char*> semanticNames[] = {
    {StreamSemantic::Vertex, "VERTEX"},      {StreamSemantic::Position, "POSITION"},
    {StreamSemantic::Color, "COLOR"},        {StreamSemantic::TexCoord0, "TEXCOORD"},
    {StreamSemantic::Normal, "NORMAL"},      {StreamSemantic::Bitangent, "TEXBINORMAL"},
    {StreamSemantic::Bitangent, "BINORMAL"}, {StreamSemantic::Tangent, "TEXTANGENT"},
    {StreamSemantic::Tangent, "TANGENT"},
};

} // namespace

std::string streamSemanticToString(StreamSemantic semantic) {
    const StreamSemantic wanted = textureSetOf(semantic) ? StreamSemantic::TexCoord0 : semantic;
    for (const auto& [meaning, name] : semanticNames)
        if (meaning == wanted)
            return name;
    return {};
}

StreamSemantic streamSemanticFromString(const std::string& name) {
    for (const auto& [meaning, knownName] : semanticNames)
        if (name == knownName)
            return meaning;
    return StreamSemantic::Other;
}

std::optional<int> textureSetOf(StreamSemantic semantic) {
    if (semantic < StreamSemantic::TexCoord0 || semantic > StreamSemantic::TexCoord7)
        return std::nullopt;
    return static_cast<int>(semantic) - static_cast<int>(StreamSemantic::TexCoord0);
}

StreamMapping::StreamMapping(StreamSemantic meaning, boost::shared_ptr<Stream> source,
                             int indexOffset)
    : semantic(meaning), stream(std::move(source)), offset(indexOffset),
      semanticName(streamSemanticToString(meaning)) {}

StreamMapping::StreamMapping(std::string name, boost::shared_ptr<Stream> source, int indexOffset)
    : semantic(streamSemanticFromString(name)), stream(std::move(source)), offset(indexOffset),
      semanticName(std::move(name)) {}

} // namespace kestrane::scene
