#include <kestrane/collada/io/detail/XmlParser.h>

#include <kestrane/collada/detail/Names.h>
#include <kestrane/collada/io/detail/Document.h>

#include <libxml/parser.h>

#include <algorithm>
#include <exception>
#include <istream>
#include <stdexcept>

namespace kestrane::collada::io {

namespace {

constexpr std::size_t blockSize = 64 * 1024;

/// For elements of all kinds together. It leaves room for what lies round the deepest node.
constexpr std::size_t maxDepth = 2 * Document::maxNesting;

/// Elements that may be large and of which the reader needs nothing.
constexpr std::string_view unreadElements[] = {"data",       "library_nodes", "profile_COMMON",
                                               "profile_CG", "profile_GLES",  "profile_GLSL"};

const char* chars(const xmlChar* text) {
    return text ? reinterpret_cast<const char*>(text) : "";
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

/// The attributes of a start tag, as libxml2 lays them out.
class Attributes {
public:
    Attributes(const xmlChar** fields, int count) : fields_(fields), count_(count) {}

    /// Calls `visit` with the name and value of each attribute that has no namespace.
    template <typename Visitor>
    void forEach(Visitor visit) const {
        enum Field { name, prefix, uri, valueBegin, valueEnd, fieldCount };
        for (int i = 0; i < count_; ++i)
            if (const xmlChar** field = fields_ + i * fieldCount; !field[prefix])
                visit(chars(field[name]),
                      decoded(chars(field[valueBegin]), chars(field[valueEnd])));
    }

private:
    /// When it is not to expand entities, libxml2 hands every ampersand over as a reference.
    static std::string decoded(const char* position, const char* end) {
        constexpr std::string_view ampersand = "&#38;";
        std::string_view rest(position, static_cast<std::size_t>(end - position));
        std::string value;
        for (std::size_t at; (at = rest.find(ampersand)) != rest.npos;) {
            value += rest.substr(0, at + 1);
            rest.remove_prefix(at + ampersand.size());
        }
        return value += rest;
    }

    const xmlChar** fields_;
    int count_;
};

/// Collects the content of one element, which may arrive in any number of pieces.
class Content {
public:
    void begin(daeElement& element) {
        daeMetaAttribute* value = element.getMeta() ? element.getCharDataObject() : nullptr;
        type_ = AtomicType::of(value);
        memory_ = type_ ? value->get(&element) : nullptr;
        isList_ = type_ && value->isArrayAttribute();
        text_.clear();
    }

    void append(std::string_view piece) {
        if (!type_)
            return;
        // A long list is converted as it comes, up to its last complete value.
        if (isList_ && text_.size() + piece.size() >= blockSize / 4) {
            const auto space = std::find_if(piece.rbegin(), piece.rend(), isSpace);
            if (const auto complete = static_cast<std::size_t>(piece.rend() - space)) {
                type_->parseList(text_.append(piece.substr(0, complete)), list());
                text_.clear();
                piece.remove_prefix(complete);
            }
        }
        text_ += piece;
    }

    void end() {
        if (isList_)
            type_->parseList(text_, list());
        else if (type_ && !text_.empty())
            type_->parse(text_, memory_);
        type_ = nullptr;
        isList_ = false;
    }

private:
    daeArray& list() { return *reinterpret_cast<daeArray*>(memory_); }

    AtomicType* type_ = nullptr;
    daeChar* memory_ = nullptr;
    bool isList_ = false;
    std::string text_;
};

class Parser {
public:
    Parser(Document& document, std::unordered_set<std::string>& generatedIDs)
        : document_(document), generatedIDs_(generatedIDs) {
        // Without handlers for the DTD no entity is ever declared, and so none is expanded.
        xmlSAXHandler handlers{};
        handlers.initialized = XML_SAX2_MAGIC;
        handlers.startElementNs = onStart;
        handlers.endElementNs = onEnd;
        handlers.characters = handlers.ignorableWhitespace = handlers.cdataBlock = onText;
        handlers.serror = [](void*, auto) {};

        xmlInitParser();
        context_ = xmlCreatePushParserCtxt(&handlers, this, nullptr, 0, nullptr);
        if (!context_)
            throw std::bad_alloc();
        xmlCtxtUseOptions(context_, XML_PARSE_NONET);
    }

    ~Parser() {
        // libxml2 makes a document of its own to hold the declarations that it meets.
        xmlFreeDoc(context_->myDoc);
        xmlFreeParserCtxt(context_);
    }

    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;

    bool parse(std::istream& input) {
        std::vector<char> block(blockSize);
        while (input && !refused_ && context_->wellFormed) {
            input.read(block.data(), blockSize);
            xmlParseChunk(context_, block.data(), static_cast<int>(input.gcount()), !input);
        }
        if (failure_)
            std::rethrow_exception(failure_);
        return complete_ && !refused_ && context_->wellFormed;
    }

private:
    static void onStart(void* parser, const xmlChar* name, const xmlChar*, const xmlChar* uri, int,
                        const xmlChar**, int count, int defaulted, const xmlChar** fields) {
        guarded(parser, [&](Parser& self) {
            self.start(chars(name), chars(uri), Attributes(fields, count - defaulted));
        });
    }

    static void onEnd(void* parser, const xmlChar*, const xmlChar*, const xmlChar*) {
        guarded(parser, [](Parser& self) { self.end(); });
    }

    static void onText(void* parser, const xmlChar* text, int length) {
        guarded(parser, [&](Parser& self) {
            if (self.skipped_ == 0)
                self.content_.append({chars(text), static_cast<std::size_t>(length)});
        });
    }

    /// No exception may pass through libxml2.
    template <typename Step>
    static void guarded(void* parser, Step step) {
        Parser& self = *static_cast<Parser*>(parser);
        if (self.refused_)
            return;
        try {
            step(self);
        } catch (const std::length_error&) {
            self.refused_ = true;
        } catch (...) {
            self.failure_ = std::current_exception();
            self.refused_ = true;
        }
    }

    void start(std::string_view name, std::string_view uri, const Attributes& attributes) {
        if (open_.empty())
            return startRoot(name, uri, attributes);
        if (open_.size() + skipped_ >= maxDepth) {
            refused_ = true;
            return;
        }

        daeElement* element =
            skipped_ == 0 && isRead(name) ? document_.add(open_.back(), name) : nullptr;
        attributes.forEach([&](std::string_view key, const std::string& value) {
            if (element)
                element->setAttribute(key.data(), value.c_str());
            if ((key == "id" || key == "sid") && startsWith(value, names::readerIDPrefix))
                generatedIDs_.insert(value);
        });
        if (element) {
            open_.push_back(element);
            content_.begin(*element);
        } else {
            ++skipped_;
        }
    }

    void startRoot(std::string_view name, std::string_view uri, const Attributes& attributes) {
        refused_ = name != "COLLADA" || !(uri.empty() || uri == names::colladaNamespace);
        attributes.forEach([&](std::string_view key, const std::string& value) {
            if (key == "version" && startsWith(value, "1.5"))
                refused_ = true;
        });
        open_.push_back(document_.root());
    }

    void end() {
        if (skipped_ > 0) {
            --skipped_;
            return;
        }
        content_.end();
        open_.pop_back();
        complete_ = open_.empty();
    }

    static bool isRead(std::string_view name) {
        return std::find(std::begin(unreadElements), std::end(unreadElements), name) ==
               std::end(unreadElements);
    }

    Document& document_;
    std::unordered_set<std::string>& generatedIDs_;
    xmlParserCtxt* context_ = nullptr;

    std::vector<daeElement*> open_;
    Content content_;

    /// How many elements that are being passed over are open inside the last of `open_`.
    std::size_t skipped_ = 0;

    bool complete_ = false;
    bool refused_ = false;
    std::exception_ptr failure_;
};

} // namespace

bool parseXml(std::istream& input, Document& document,
              std::unordered_set<std::string>& generatedIDs) {
    return Parser(document, generatedIDs).parse(input);
}

} // namespace kestrane::collada::io
