#pragma once

#include <iosfwd>
#include <string>
#include <unordered_set>

namespace kestrane::collada::io {

class Document;

/// Fills the empty root of `document` from XML, and notes the ids and sids that begin like
/// generated ones.
///
/// False for anything but a well-formed COLLADA 1.4 document, for a reference to an entity that XML
/// does not predefine, and for nesting beyond the limit. Elements that the schema does not know are
/// passed over.
bool parseXml(std::istream& input, Document& document,
              std::unordered_set<std::string>& generatedIDs);

} // namespace kestrane::collada::io
