#include <kestrane/cg/language/detail/Lexer.h>

#include <kestrane/cg/language/detail/Words.h>

#include <charconv>
#include <cstdint>
#include <limits>

namespace kestrane::cg::language {

namespace {

constexpr std::size_t mostTokens = 2'000'000;
constexpr std::size_t longestWord = 1024;

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isWordCharacter(char c) {
    return isLetter(c) || isDigit(c);
}

bool isHexDigit(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

class Lexer {
public:
    explicit Lexer(std::string_view text) : text_(text) {}

    std::vector<Token> run() {
        std::vector<Token> tokens;
        while (skipSpace()) {
            if (tokens.size() == mostTokens)
                fail("the effect is too long");
            tokens.push_back(token());
        }
        tokens.push_back({TokenKind::End, "", tokens.empty() ? where_ : tokens.back().where});
        return tokens;
    }

private:
    [[noreturn]] void fail(const std::string& what) const { throw CompileError(where_, what); }

    char peek(std::size_t ahead = 0) const {
        return position_ + ahead < text_.size() ? text_[position_ + ahead] : '\0';
    }

    bool lookingAt(std::string_view start) const {
        return startsWith(text_.substr(position_), start);
    }

    template <typename Predicate>
    std::string takeWhile(Predicate holds) {
        const std::size_t start = position_;
        while (position_ < text_.size() && holds(text_[position_]))
            ++position_;
        return std::string(text_.substr(start, position_ - start));
    }

    void skipRestOfLine() { position_ = std::min(text_.find('\n', position_), text_.size()); }

    /// False at the end of the text.
    bool skipSpace() {
        while (position_ < text_.size()) {
            if (peek() == '\n') {
                ++where_.line;
                ++position_;
            } else if (isBlank(peek())) {
                ++position_;
            } else if (peek() == '#') {
                directive();
            } else if (lookingAt("//")) {
                skipRestOfLine();
            } else {
                return true;
            }
        }
        return false;
    }

    /// Follows a line marker. What else the preprocessor leaves, such as pragmas, means nothing.
    void directive() {
        constexpr std::size_t mostDigits = 8;
        ++position_;
        takeWhile(isBlank);
        const std::string name = takeWhile(isLetter);
        takeWhile(isBlank);
        const std::string digits = takeWhile(isDigit);
        if (isOneOf(name, {"", "line"}) && !digits.empty() && digits.size() <= mostDigits) {
            takeWhile(isBlank);
            if (peek() == '"')
                where_.file = std::make_shared<std::string>(stringContents());
            where_.line = std::stoi(digits) - 1;
        }
        skipRestOfLine();
    }

    Token token() {
        if (isDigit(peek()) || (peek() == '.' && isDigit(peek(1))))
            return number();
        if (peek() == '"')
            return {TokenKind::String, stringContents(), where_};
        if (!isLetter(peek()))
            return {TokenKind::Symbol, symbol(), where_};
        Token word{TokenKind::Word, takeWhile(isWordCharacter), where_};
        if (word.text.size() > longestWord)
            fail("a name is too long");
        return word;
    }

    std::string symbol() {
        std::size_t length = 1;
        for (const std::string_view longer :
             {"<<=", ">>=", "<<", ">>", "<=", ">=", "==", "!=", "&&", "||",
              "++",  "--",  "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^="})
            if (lookingAt(longer))
                length = std::max(length, longer.size());
        position_ += length;
        return std::string(text_.substr(position_ - length, length));
    }

    std::string stringContents() {
        std::string contents;
        for (++position_; peek() != '"'; ++position_) {
            if (position_ >= text_.size() || peek() == '\n')
                fail("a string has no closing quote");
            contents += peek() == '\\' ? escape() : peek();
        }
        ++position_;
        return contents;
    }

    /// An escape that is not known keeps its backslash, as it is most likely part of a path.
    char escape() {
        constexpr std::string_view written = "\\\"'ntr";
        constexpr std::string_view meant = "\\\"'\n\t\r";
        const std::size_t found = written.find(peek(1));
        if (found == std::string_view::npos)
            return '\\';
        ++position_;
        return meant[found];
    }

    Token number() {
        Token token{TokenKind::Number, "", where_};
        const std::size_t start = position_;
        if ((lookingAt("0x") || lookingAt("0X")) && isHexDigit(peek(2))) {
            position_ += 2;
            readInteger(token, takeWhile(isHexDigit), 16);
        } else {
            readDecimal(token);
        }
        readSuffix(token);
        token.text = text_.substr(start, position_ - start);
        return token;
    }

    void readDecimal(Token& token) {
        std::string digits = takeWhile(isDigit);
        const std::size_t wholeDigits = digits.size();
        const bool swizzled = peek(1) == 'r' || (peek(1) == 'x' && peek(2) == 'x');
        if (peek() == '.' && !swizzled) {
            ++position_;
            digits += "." + takeWhile(isDigit);
        }
        const std::size_t sign = peek(1) == '-' || peek(1) == '+' ? 1 : 0;
        if ((peek() == 'e' || peek() == 'E') && isDigit(peek(1 + sign))) {
            digits += text_.substr(position_, 1 + sign);
            position_ += 1 + sign;
            digits += takeWhile(isDigit);
        }
        if (digits.size() == wholeDigits && (!isLetter(peek()) || peek() == 'u' || peek() == 'U'))
            return readInteger(token, digits, digits[0] == '0' ? 8 : 10);
        if (digits.size() != wholeDigits)
            token.scalar = ScalarKind::Float;
        if (std::from_chars(digits.data(), digits.data() + digits.size(), token.number).ec !=
            std::errc())
            fail("the number " + digits + " is out of range");
    }

    void readInteger(Token& token, const std::string& digits, int base) {
        std::uint64_t value = 0;
        const char* end = digits.data() + digits.size();
        const auto result = std::from_chars(digits.data(), end, value, base);
        if (result.ec != std::errc() || result.ptr != end)
            fail(inQuotes(digits) + " is not a valid integer");
        token.number = double(value);
        if (value > std::numeric_limits<std::uint32_t>::max())
            token.scalar = ScalarKind::Float;
        else if (value > std::numeric_limits<std::int32_t>::max())
            token.scalar = base == 10 ? ScalarKind::Float : ScalarKind::UInt;
    }

    void readSuffix(Token& token) {
        const std::string suffix = upperCase(takeWhile(isWordCharacter));
        if (suffix == "F" || suffix == "D")
            token.scalar = ScalarKind::Float;
        else if (suffix == "H")
            token.scalar = ScalarKind::Half;
        else if (suffix == "X")
            token.scalar = ScalarKind::Fixed;
        else if (isOneOf(suffix, {"U", "UL", "UI", "US"}))
            token.scalar = ScalarKind::UInt;
        else if (!isOneOf(suffix, {"", "L", "I", "S"}))
            fail("a number has the unknown suffix " + inQuotes(suffix));
    }

    std::string_view text_;
    std::size_t position_ = 0;
    Location where_{nullptr, 1};
};

} // namespace

std::vector<Token> tokenise(std::string_view text) {
    return Lexer(text).run();
}

} // namespace kestrane::cg::language
