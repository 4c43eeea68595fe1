#pragma once

#include <kestrane/collada/io/detail/AtomicTypes.h>
#include <kestrane/collada/io/detail/ContentModel.h>
#include <kestrane/collada/io/detail/NameMapping.h>

#include <boost/filesystem/path.hpp>

#include <initializer_list>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace kestrane::collada::io {

class XmlPlugin;

/// One COLLADA 1.4.1 document in collada-dom's object model.
///
/// Owned by a reader or a writer, and used by one thread at a time. Different documents may be
/// used on different threads. Read URIs and enumerators with attributeOf() and contentOf(): their
/// own accessors know nothing of the text.
class Document {
public:
    using Attributes = std::initializer_list<std::pair<const char*, std::string>>;

    /// What a value holds, where the schema asks more of it than of a text.
    enum class Kind { Text, Name, Names, Reference, Target, File };

    /// How deep nodes, or animations, may be nested. Whoever walks them does so recursively.
    static constexpr int maxNesting = 1024;

    Document();
    ~Document();

    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    /// Null when there is no document.
    domCOLLADA* root() const { return root_; }

    /// Replaces the document with one that has only its root.
    void create();

    /// Replaces the document with that of `file`. False, leaving none, when that is not a
    /// well-formed COLLADA 1.4 document.
    bool load(const boost::filesystem::path& file);

    /// False when the file could not be written to its end.
    bool save(const boost::filesystem::path& file);

    void clear();

    /// Whether the loaded file has this id or sid. Knows only those that begin like generated ones.
    bool hasGeneratedID(const std::string& id) const { return generatedIDs_.count(id) > 0; }

    /// A new last child of `parent`, or null when the schema has no place for it. Optional
    /// attributes with an empty value are left out. Throws std::length_error beyond maxNesting.
    ///
    /// Ids, sids, names and references to them are written as names() gives them when the document
    /// is saved, once all of them are known, and a file that an image names as a URI.
    daeElement* add(daeElement* parent, std::string_view name, Attributes attributes = {});

    /// The same, with `text` as its content.
    daeElement* addText(daeElement* parent, std::string_view name, const std::string& text,
                        Attributes attributes = {});

    /// The same for an element that holds one floating-point number or a list of them.
    daeElement* addNumbers(daeElement* parent, std::string_view name,
                           const std::vector<float>& numbers, Attributes attributes = {});

    /// The same for an element that holds one floating-point number, in double precision.
    daeElement* addNumber(daeElement* parent, std::string_view name, double number,
                          Attributes attributes = {});

    /// The name of the child that an element of the type `parentType` has for a value whose name,
    /// or schema type, is `valueType`. Empty when there is none.
    std::string_view childNameFor(daeInt parentType, std::string_view valueType);

    ContentModel& contentModel() { return contentModel_; }

    /// The names of the document that is being written. create() starts them afresh.
    NameMapping& names() { return names_; }

private:
    friend class XmlPlugin;

    /// A value that is written as names() gives it. Its attribute is null for the content.
    struct Named {
        daeElement* element;
        const char* attribute;
        Kind kind;
        std::string text;
    };

    /// Gives every named value the text that names() gives it.
    void writeNames();

    std::unique_ptr<XmlPlugin> plugin_;
    std::unique_ptr<DAE> dae_;
    std::vector<AtomicType*> types_;
    ContentModel contentModel_;
    NameMapping names_;
    std::vector<Named> named_;
    std::unordered_set<std::string> generatedIDs_;
    domCOLLADA* root_ = nullptr;
};

} // namespace kestrane::collada::io
