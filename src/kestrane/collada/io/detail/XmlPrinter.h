#pragma once

#include <iosfwd>

namespace kestrane::collada::io {

class Document;

/// Writes `document` as XML in UTF-8, which is well-formed whatever its names and texts hold.
///
/// A byte that is not UTF-8 is taken for Latin-1; a character that XML forbids becomes U+FFFD.
void printXml(Document& document, std::ostream& output);

} // namespace kestrane::collada::io
