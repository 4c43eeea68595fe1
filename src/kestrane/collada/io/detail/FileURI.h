#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestrane::collada::io {

/// A file's path as a URI reference that other readers take as that path: with "/" for "\", and
/// with "%" and two hexadecimal digits for each byte that a URI cannot hold as it is, such as those
/// of a blank, a "%", a "#" or a letter outside ASCII. A path that begins with a drive letter
/// becomes a `file:` URI, `C:\tex\a b.png` `file:///C:/tex/a%20b.png`, and one whose first
/// segment holds a colon, which would read as a scheme, gets "./" before it.
std::string uriOfFile(std::string_view path);

/// The paths of the file that a URI reference may name, the likelier first: the path with the
/// bytes of its "%" escapes, then, where that differs, the path as written, as earlier versions
/// wrote names raw. A `file:` URI names the path that follows its scheme and host, and the "./"
/// that uriOfFile() puts before a colon goes again. An escape of a NUL, a "/" or a "\" stays as it
/// is written, so that no escape gives a name a byte that ends it or a folder that it did not
/// have. A text that no URI could be, such as a path with blanks or backslashes, is taken as a
/// path as it is.
std::vector<std::string> filesOfURI(std::string_view uri);

} // namespace kestrane::collada::io
