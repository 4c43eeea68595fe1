#include <kestrane/scene/detail/TextureSets.h>

#include <set>

namespace kestrane::scene::detail {

namespace {

StreamSemantic nextTextureSet(StreamSemantic semantic) {
    if (semantic == StreamSemantic::TexCoord7)
        return StreamSemantic::Other;
    return static_cast<StreamSemantic>(static_cast<int>(semantic) + 1);
}

} // namespace

std::vector<StreamMapping> withDistinctTextureSets(std::vector<StreamMapping> inputs) {
    std::set<StreamSemantic> taken;
    for (StreamMapping& input : inputs)
        while (textureSetOf(input.semantic) && !taken.insert(input.semantic).second)
            input.semantic = nextTextureSet(input.semantic);
    return inputs;
}

} // namespace kestrane::scene::detail
