#pragma once

#include <kestrane/cg/language/detail/Lexer.h>
#include <kestrane/cg/language/detail/Syntax.h>

#include <set>

namespace kestrane::cg::language {

/// The lower half of the parser: tokens, type names, expressions and states.
class ExpressionParser {
protected:
    ExpressionParser(std::string_view text, std::set<std::string> typeNames);

    const Token& peek(std::size_t ahead = 0) const;
    const Token& next();

    /// Whether the token is this word or symbol.
    bool at(std::string_view text, std::size_t ahead = 0) const;
    bool atWord(std::size_t ahead = 0) const { return peek(ahead).kind == TokenKind::Word; }
    bool atTypeName(std::size_t ahead = 0) const;

    /// The position after any bracketed array sizes that begin at `ahead`.
    std::size_t skipSizes(std::size_t ahead) const;

    bool accept(std::string_view text);

    /// Accepts a word in any letter case. `word` is in capitals.
    bool acceptAnyCase(std::string_view word);

    /// Accepts a ">", even one that is the first half of ">=" or ">>".
    bool acceptClosingAngle();

    void expect(std::string_view text);
    std::string word(const std::string& what);
    [[noreturn]] void expected(const std::string& what) const;
    [[nodiscard]] NestingGuard nest();

    void declareTypeName(const std::string& name) { typeNames_.insert(name); }
    syntax::TypeName typeName();
    std::vector<syntax::Node> arraySizes();
    std::string semantic();

    syntax::Node expression();

    /// An expression without a comma at its top.
    syntax::Node assignment();

    /// `{ Name = value; ... }`
    std::vector<syntax::Node> states();

private:
    syntax::Node make(syntax::NodeKind kind, const Location& where, std::string text,
                      std::vector<syntax::Node> operands = {}) const;
    syntax::TypeName templateType(const std::string& name);
    syntax::Node conditional();
    syntax::Node binary(int weakest);
    syntax::Node unary();
    bool atCast() const;
    syntax::Node postfix(syntax::Node node);
    syntax::Node primary();
    syntax::Node literal();
    syntax::Node named();
    syntax::Node list();
    syntax::Node compile();
    syntax::Node assembly();
    syntax::Node state();
    std::vector<syntax::Node> arguments(std::vector<syntax::Node> operands = {});

    std::vector<Token> tokens_;
    std::size_t position_ = 0;
    std::set<std::string> typeNames_;
    int nesting_ = 0;
};

} // namespace kestrane::cg::language
