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

/// Whether a save may have written `text`, which is no such name, as `written`: as toNCName()
/// gives it, or with the "_2", "_3" and so on after it that tell it from another text.
bool mayBeWrittenAs(std::string_view text, std::string_view written);

/// Gives the ids, sids and names of one document, and the references to them, texts that the
/// schema takes: valid ones as they are, and each other one the same valid text wherever it stands.
///
/// A text that has to change becomes one that is not reserved and that no other text became. With
/// every id, sid and symbol of the document held first, no two of them become one, so a sid stays
/// unique wherever it was, and a reference names what it named. Owned by the document that it is
/// written into.
class NameMapping {
public:
    /// Keeps the texts that have to change from becoming `id`.
    void reserve(const std::string& id) { reserved_.insert(id); }
    bool isReserved(const std::string& id) const { return reserved_.count(id) > 0; }

    /// Notes an id, a sid or a symbol that the document holds: a valid one is reserved, and the
    /// last step of a target is taken whole when it is one of them, selector-like characters and
    /// all.
    void hold(std::string_view text);

    /// Forgets every text, and every reserved id.
    void clear();

    /// An id, a sid or a name. An empty one stays empty.
    std::string name(std::string_view text);

    /// A reference within the document, "#" and an id; any other text as it is.
    std::string reference(std::string_view uri);

    /// The target of an animation channel: an id or ".", then sids after slashes, and perhaps a
    /// selector such as ".X", "(0)" or "(0)(1)" after the last of them, which stays as it is.
    std::string target(std::string_view target);

    /// A list of names separated by white space.
    std::string names(std::string_view list);

private:
    /// The last step of a target less its selector.
    std::string_view subjectOf(std::string_view step) const;

    std::unordered_set<std::string> reserved_;
    std::unordered_set<std::string> held_;
    std::unordered_map<std::string, std::string> written_;
};

} // namespace kestrane::collada::io
