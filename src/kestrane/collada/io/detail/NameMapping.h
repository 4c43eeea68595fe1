#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace kestrane::collada::io {

/// Whether `text` is an XML name without a colon, as ids, sids and names must be.
///
/// Its characters are those of the first editions of XML 1.0, which validators still hold to.
bool isNCName(std::string_view text);

/// `text`, with a '_' for each character that such a name cannot hold, and a '_' before one that
/// it cannot begin with. Empty for an empty text.
std::string toNCName(std::string_view text);

/// Gives the ids, sids and names of one document, and the references to them, texts that the
/// schema takes: valid ones as they are, and each other one the same valid text wherever it stands.
///
/// A text that has to change becomes one that is not reserved and that no other text became, so
/// that, with the ids of the document reserved, no two ids become one. Owned by the document that
/// it is written into.
class NameMapping {
public:
    /// Keeps the texts that have to change from becoming `id`.
    void reserve(const std::string& id) { reserved_.insert(id); }
    bool isReserved(const std::string& id) const { return reserved_.count(id) > 0; }

    /// Forgets every text, and every reserved id.
    void clear();

    /// An id, a sid or a name. An empty one stays empty.
    std::string name(std::string_view text);

    /// A reference within the document, "#" and an id; any other text as it is.
    std::string reference(std::string_view uri);

    /// The target of an animation channel: an id or ".", then sids after slashes, and perhaps a
    /// member such as ".X" or "(0)(1)".
    std::string target(std::string_view target);

    /// A list of names separated by white space.
    std::string names(std::string_view list);

private:
    std::unordered_set<std::string> reserved_;
    std::unordered_map<std::string, std::string> written_;
};

} // namespace kestrane::collada::io
