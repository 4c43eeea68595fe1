#pragma once

#include <kestrane/scene/Forward.h>

#include <string>
#include <utility>
#include <vector>

namespace kestrane::scene {

/// The streams that make up one animation curve.
///
/// A record without a lock: complete it before it is added to a scene.
class KESTRANE_SCENE_API Sampler {
public:
    enum class Semantic {
        Input = 0,
        Output = 1,
        InTangent = 2,
        OutTangent = 3,
        Interpolation = 4,
        Other = 5
    };

    struct Input {
        Semantic semantic;
        std::string semanticName;         ///< As it was given.
        boost::shared_ptr<Stream> stream; ///< May be empty.
    };

    explicit Sampler(std::string id) : id_(std::move(id)) {}

    const std::string& getId() const { return id_; }

    /// `semantic` is a COLLADA name such as "INPUT". What is not known is kept as Other.
    void addInput(std::string semantic, boost::shared_ptr<Stream> stream);
    const std::vector<Input>& getInputs() const { return inputs_; }
    std::vector<Semantic> getInputsSemantics() const;

    /// The stream of the first input that has `semantic`.
    boost::shared_ptr<Stream> getStreamBySemantic(Semantic semantic) const;

private:
    std::string id_;
    std::vector<Input> inputs_;
};

} // namespace kestrane::scene
