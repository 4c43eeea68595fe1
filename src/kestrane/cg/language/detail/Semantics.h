#pragma once

#include <kestrane/cg/language/detail/Builder.h>
#include <kestrane/cg/language/detail/WrittenMembers.h>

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

    /// The function whose writes settle which of the outputs that share a semantic is handed on.
    void writtenBy(const Function& function) { writer_ = &function; }

    /// Gives free registers to what still has no semantic.
    ///
    /// Of outputs that share a semantic, one that the code writes by name wins, with a warning;
    /// when none is, the first does. Two that may be written by name fail, as do any where the
    /// code is too large to follow.
    std::vector<Varying> finish();

private:
    Varying named(const std::string& semantic) const;
    void gather(Expr place, Varying& next);
    bool isWrittenByName(const Varying& output);
    void settleSharedSemantics();

    Builder& builder_;
    Stage stage_;
    bool isInput_;
    std::vector<Varying> varyings_;
    const Function* writer_ = nullptr;
    std::optional<std::optional<std::map<const Variable*, Written>>> written_;
};

} // namespace kestrane::cg::language
