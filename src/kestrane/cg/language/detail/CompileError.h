#pragma once

#include <memory>
#include <stdexcept>
#include <string>

namespace kestrane::cg::language {

struct Location {
    std::shared_ptr<const std::string> file;
    int line = 0;

    std::string text() const { return (file ? *file : "") + "(" + std::to_string(line) + ")"; }
};

/// A fault in an effect. Its message is a line of the listing.
class CompileError : public std::runtime_error {
public:
    CompileError(const Location& where, const std::string& what)
        : std::runtime_error(where.text() + " : error: " + what + "\n") {}
};

/// A line of the listing about something that is compiled as the effect's author meant it, though
/// it is doubtful.
inline std::string warningLine(const Location& where, const std::string& what) {
    return where.text() + " : warning: " + what + "\n";
}

/// Counts one level of a recursion for as long as it lives, so that no text overflows the stack.
class NestingGuard {
public:
    NestingGuard(int& level, int limit, const Location& where) : level_(level) {
        if (level_ >= limit)
            throw CompileError(where, "nested too deeply");
        ++level_;
    }
    ~NestingGuard() { --level_; }

    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;

private:
    int& level_;
};

} // namespace kestrane::cg::language
