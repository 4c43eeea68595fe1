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

    /// Says that what the code writes to `carrier` reaches the output `place` as a whole, as a
    /// local of the entry function reaches the output that it is returned or copied to. Null
    /// for a carrier that cannot be told.
    void carry(const Variable* place, const Variable* carrier) { carriers_[place] = carrier; }

    /// Gives free registers to what still has no semantic.
    ///
    /// Of outputs that share a semantic, one that the code writes by name wins, with a warning;
    /// when none is, the first does. Two that are written by name fail.
    std::vector<Varying> finish();

private:
    Varying named(const std::string& semantic) const;
    void gather(Expr place, Varying& next);
    bool isWrittenByName(const Varying& output) const;
    void settleSharedSemantics();

    Builder& builder_;
    Stage stage_;
    bool isInput_;
    std::vector<Varying> varyings_;
    std::map<const Variable*, const Variable*> carriers_;
};

} // namespace kestrane::cg::language
