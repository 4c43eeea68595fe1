#pragma once

#include <kestrane/cg/language/detail/SamplerWriter.h>

namespace kestrane::cg::language {

/// Writes checked code as GLSL, into one shader. Throws CompileError if it grows too large.
class CodeWriter {
public:
    CodeWriter(const Program& program, ShaderText& text, SamplerWriter& samplers, Glsl& glsl)
        : program_(program), text_(text), samplers_(samplers), glsl_(glsl) {}

    /// Writes the program's main, and all it needs, with these lines before and after its body.
    void writeMain(const std::string& before, const std::string& after);

    std::string value(Expr expression);

    /// `value` has the type of `target`.
    std::string assignment(Expr target, const std::string& value);

private:
    /// A variable or a part of one.
    struct Access {
        std::string text;
        bool isInMatrix = false;

        /// Set when it is a uniform's own storage, which holds no samplers.
        const Variable* uniform = nullptr;
        int leaf = 0;
        std::string leafShift; ///< What variable indices add to `leaf`: " + i * 3".
    };

    /// What belongs to the function being written.
    struct Scope {
        /// Parameters that stand for a uniform, which spares copying arrays and picking samplers.
        std::map<const Variable*, Access> aliases;
        std::set<const Variable*, ByDeclarationOrder> temporaries;
    };

    std::string declareGlobal(const Variable& variable);
    void listUniforms(const Variable& uniform, const TypePtr& type, const std::string& name,
                      int& leaf);
    static Access uniformAccess(const Variable& uniform);
    std::optional<Access> fixedUniform(Expr expression);
    Access access(Expr expression);
    void index(Access& access, const Expression& expression);
    std::string swizzle(const std::string& whole, const Expression& expression);
    std::string read(const Access& access, const Type& type);
    std::string withHandles(const Access& access, const Type& type);

    std::vector<std::string> values(const Exprs& expressions, std::size_t first = 0);
    std::string compose(const Expression& expression);
    std::string construct(const Expression& expression);
    std::string unary(const Expression& expression);
    std::string binary(const Expression& expression);
    std::string lookUp(const Expression& expression);
    std::string call(const Expression& expression);
    void define(const Function& function, const std::string& name, Scope scope);

    std::string locals(const Function& function);
    std::string block(const std::vector<Statement>& statements, const std::string& indent);
    std::string statement(const Statement& statement, const std::string& indent);
    std::string effects(Expr expression, const std::string& indent);

    const Program& program_;
    ShaderText& text_;
    SamplerWriter& samplers_;
    Glsl& glsl_;
    Scope scope_;
    std::map<std::pair<const Function*, std::string>, std::string> written_;
    long work_ = 0;
};

} // namespace kestrane::cg::language
