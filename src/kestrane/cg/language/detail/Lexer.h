#pragma once

#include <kestrane/cg/language/detail/CompileError.h>
#include <kestrane/cg/language/detail/Type.h>

#include <string_view>

namespace kestrane::cg::language {

/// Whatever fits no other kind is a `Symbol`, for the parser to refuse.
enum class TokenKind { Word, Number, String, Symbol, End };

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text; ///< Of a string, its contents.
    Location where;
    double number = 0;
    ScalarKind scalar = ScalarKind::Int;
};

/// Splits preprocessed text into tokens, the last of which is `End`. Throws CompileError.
std::vector<Token> tokenise(std::string_view text);

} // namespace kestrane::cg::language
