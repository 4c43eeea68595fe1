#pragma once

#include <string>
#include <string_view>

namespace kestrane::collada::io {

/// A file's path as a relative or absolute URI reference: with "/" for "\", and with "%" and two
/// hexadecimal digits for each byte that a URI cannot hold as it is, such as those of a blank, a
/// "%", a "#" or a letter outside ASCII.
std::string uriOfFile(std::string_view path);

/// The path of the file that a URI reference names, with the bytes of its "%" escapes. A text that
/// no URI could be, such as a path with blanks or backslashes, is taken as a path as it is.
std::string fileOfURI(std::string_view uri);

} // namespace kestrane::collada::io
