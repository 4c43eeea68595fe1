#include <kestrane/scene/geometry/MeshPrimitive.h>

#include <kestrane/scene/detail/TextureSets.h>

#include <algorithm>

namespace kestrane::scene {

namespace {

unsigned strideOf(const std::vector<StreamMapping>& inputs) {
    unsigned stride = 0;
    for (const StreamMapping& input : inputs)
        if (input.offset >= 0)
            stride = std::max(stride, static_cast<unsigned>(input.offset) + 1);
    return stride;
}

} // namespace

MeshPrimitive::MeshPrimitive(const boost::shared_ptr<Mesh>& mesh, std::vector<StreamMapping> inputs,
                             std::vector<unsigned> indices)
    : mesh_(mesh), inputs_(detail::withDistinctTextureSets(std::move(inputs))),
      indices_(std::move(indices)), stride_(strideOf(inputs_)) {}

MeshPrimitive::~MeshPrimitive() = default;

std::string MeshPrimitive::getMaterialSymbol() const {
    const std::lock_guard lock(mutex_);
    return materialSymbol_;
}

void MeshPrimitive::setMaterialSymbol(std::string symbol) {
    const std::lock_guard lock(mutex_);
    materialSymbol_ = std::move(symbol);
}

} // namespace kestrane::scene
