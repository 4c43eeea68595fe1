#pragma once

#include <kestrane/cg/language/detail/Glsl.h>
#include <kestrane/cg/language/detail/ShaderText.h>

namespace kestrane::cg::language {

/// Writes the samplers and the texture lookups of one shader.
///
/// GLSL cannot assign a sampler, return one, or mix comparing and plain ones in an array. So each
/// sampler leaf is a uniform of its own, and what the code passes about is a number, its handle.
/// Where the leaf is not known here, a function picks it by that number; drivers fold that away
/// once they have inlined and unrolled.
class SamplerWriter {
public:
    SamplerWriter(ShaderText& text, Stage stage, const std::set<Leaf>& comparing, Glsl& glsl)
        : text_(text), stage_(stage), comparing_(comparing), glsl_(glsl) {}

    /// The handle of a uniform's first leaf. Those of its other leaves follow in order.
    int firstHandle(const Variable& uniform);

    /// Notes that the handles of these leaves may reach a lookup.
    void handOut(const Variable& uniform, int firstLeaf, int count);

    /// `arguments` are the lookup's operands after the sampler.
    std::string lookUp(const Expression& lookup, const Variable& uniform, int leaf,
                       const std::vector<std::string>& arguments);
    std::string lookUpByHandle(const Expression& lookup, const std::string& handle,
                               std::vector<std::string> arguments);

    /// Writes the functions that pick samplers, once all code has been written.
    void finish();

private:
    struct Source {
        const Variable* uniform;
        int leaf;
        SamplerKind kind;
    };

    std::string declare(const Variable& uniform, int leaf, SamplerKind target, bool compares);
    std::string olderLookup(const Expression& lookup, const std::string& sampler, bool compares,
                            const std::vector<std::string>& arguments);
    std::string newerLookup(const Expression& lookup, const std::string& sampler, bool compares,
                            const std::vector<std::string>& arguments);
    std::string fetch(const Expression& lookup, const std::string& sampler,
                      const std::vector<std::string>& arguments);
    std::string size(const Expression& lookup, const std::string& sampler,
                     const std::vector<std::string>& arguments);
    std::string picker(const std::string& name, const Expression& lookup);

    ShaderText& text_;
    Stage stage_;
    const std::set<Leaf>& comparing_;
    Glsl& glsl_;
    std::map<const Variable*, int> firstHandles_;
    int nextHandle_ = 1;
    std::map<int, Source> handedOut_;
    std::map<std::string, const Expression*> pickers_;
    std::set<std::string> declared_;
};

} // namespace kestrane::cg::language
