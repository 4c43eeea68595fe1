#pragma once

#include <kestrane/cg/language/detail/Builder.h>

namespace kestrane::cg::language {

/// The unit that a semantic such as TEXUNIT2, or a register such as s2, names.
std::optional<int> textureUnitOf(const std::string& semantic, const std::string& registerName);

/// Takes the inputs or the outputs of a program apart into registers. Throws CompileError.
class VaryingList {
public:
    VaryingList(Builder& builder, Stage stage, bool isInput)
        : builder_(builder), stage_(stage), isInput_(isInput) {}

    /// Arrays and matrices take consecutive registers, as do fields without a semantic.
    void add(Expr place, const std::string& semantic);

    /// Gives free registers to what still has no semantic.
    std::vector<Varying> finish();

private:
    Varying named(const std::string& semantic) const;
    void gather(Expr place, Varying& next);

    Builder& builder_;
    Stage stage_;
    bool isInput_;
    std::vector<Varying> varyings_;
};

} // namespace kestrane::cg::language
