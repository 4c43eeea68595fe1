#pragma once

#include <kestrane/scene/geometry/IMeshPrimitive.h>

#include <boost/weak_ptr.hpp>

#include <mutex>

namespace kestrane::scene {

/// What the kinds of primitive share. Only the material symbol changes, so any thread may read.
class KESTRANE_SCENE_API MeshPrimitive : public IMeshPrimitive {
public:
    virtual ~MeshPrimitive();

    const std::vector<StreamMapping>& getStreamMapping() const override { return inputs_; }
    const std::vector<unsigned>& getIndexStream() const override { return indices_; }
    unsigned getIndexStreamStride() const override { return stride_; }
    std::string getMaterialSymbol() const override;
    void setMaterialSymbol(std::string symbol) override;

    /// The mesh that the primitive was made for, while that lives.
    boost::shared_ptr<Mesh> getMesh() const { return mesh_.lock(); }

protected:
    /// An input whose texture set an earlier input has taken moves to the next free set, so
    /// successive "TEXCOORD" inputs become sets 0, 1, 2 and so on. Past set 7 they become Other.
    MeshPrimitive(const boost::shared_ptr<Mesh>& mesh, std::vector<StreamMapping> inputs,
                  std::vector<unsigned> indices);

private:
    const boost::weak_ptr<Mesh> mesh_;
    const std::vector<StreamMapping> inputs_;
    const std::vector<unsigned> indices_;
    const unsigned stride_;
    mutable std::mutex mutex_;
    std::string materialSymbol_;
};

} // namespace kestrane::scene
