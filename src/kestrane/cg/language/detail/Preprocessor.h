#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestrane::cg::language {

/// What listings call the text that was handed in, which has no file name.
inline constexpr std::string_view mainSourceName = "effect";

struct PreprocessedSource {
    /// Free of comments, macros and directives. The exception are lines `#line N "file"`, which
    /// say that the next line is line N of that file. The name runs to the line's last quote and
    /// has no escapes. The text starts with such a line.
    std::string text;

    /// Empty on success; otherwise a line "file(line) : error: what is wrong", and there is no
    /// text.
    std::string errors;
};

/// Runs the C preprocessor over an effect's text.
///
/// Knows the options "-Ifolder", "-Dname" and "-Dname=value", and ignores others. Includes and
/// macro expansion are bounded, so it ends on any input. Any thread may call it.
PreprocessedSource preprocess(std::string_view source, const std::vector<std::string>& options);

} // namespace kestrane::cg::language
