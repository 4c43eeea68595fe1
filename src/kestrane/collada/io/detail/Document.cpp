#include <kestrane/collada/io/detail/Document.h>

#include <kestrane/collada/detail/Names.h>
#include <kestrane/collada/io/detail/FileURI.h>
#include <kestrane/collada/io/detail/XmlPlugin.h>

#include <cstring>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

namespace kestrane::collada::io {

namespace {

// The file's own name never becomes a URI, as which many names would not survive.
constexpr char documentURI[] = "file:/document.dae";

/// Guards the tables that all DAE objects share.
std::unique_lock<std::recursive_mutex> lockModel() {
    static std::recursive_mutex mutex;
    return std::unique_lock(mutex);
}

int nestingOf(daeElement& element) {
    int nesting = 1;
    for (daeElement* outer = element.getParentElement(); outer->getMeta() == element.getMeta();
         outer = outer->getParentElement())
        ++nesting;
    return nesting;
}

using Kind = Document::Kind;

Kind kindOfAttribute(std::string_view element, std::string_view attribute) {
    // Each of these holds one kind of value on every element that the writer gives it, with the
    // two exceptions below.
    static const std::unordered_map<std::string_view, Kind> kinds{
        {"id", Kind::Name},          {"sid", Kind::Name},
        {"name", Kind::Name},        {"symbol", Kind::Name},
        {"material", Kind::Name},    {"ref", Kind::Name},
        {"body", Kind::Name},        {"constraint", Kind::Name},
        {"rigid_body", Kind::Name},  {"convex_hull_of", Kind::Name},
        {"layer", Kind::Names},      {"url", Kind::Reference},
        {"source", Kind::Reference}, {"camera_node", Kind::Reference},
        {"target", Kind::Reference}};
    if (element == "import")
        return Kind::Text; // the effect's file, which the schema does not check
    if (element == "channel" && attribute == "target")
        return Kind::Target;
    if (element == "setparam" && attribute == "ref")
        return Kind::Text; // a token that names a parameter of the effect, perhaps with "[0]"
    const auto found = kinds.find(attribute);
    return found == kinds.end() ? Kind::Text : found->second;
}

Kind kindOfContent(std::string_view parent, std::string_view element) {
    if (element == "init_from")
        return parent == "image" ? Kind::File : Kind::Name;
    if (element == "source" || element == "layer")
        return Kind::Name;
    if (element == "skeleton")
        return Kind::Reference;
    if (element == "Name_array" || element == "IDREF_array")
        return Kind::Names;
    return Kind::Text;
}

/// Whether the value names an id, a sid or a symbol itself, rather than refers to one.
bool isHeld(Kind kind, const char* attribute) {
    return kind == Kind::Name && attribute && std::strcmp(attribute, "name") != 0;
}

/// The value as the schema takes it.
std::string written(NameMapping& names, Kind kind, const std::string& value) {
    switch (kind) {
    case Kind::Name:
        return names.name(value);
    case Kind::Names:
        return names.names(value);
    case Kind::Reference:
        return names.reference(value);
    case Kind::Target:
        return names.target(value);
    case Kind::File: // written as its URI when it is added
    case Kind::Text:
        break;
    }
    return value;
}

bool isRequired(daeElement& element, const char* attribute) {
    // The elements of other profiles, in an <extra>, have no type.
    daeMetaAttribute* meta =
        element.getMeta() ? element.getMeta()->getMetaAttribute(attribute) : nullptr;
    return meta && meta->getIsRequired();
}

} // namespace

Document::Document() : plugin_(std::make_unique<XmlPlugin>(*this)) {
    const auto lock = lockModel();
    dae_ = std::make_unique<DAE>(nullptr, plugin_.get(), names::colladaVersion);
    dae_->setBaseURI(documentURI);
    types_ = replaceAtomicTypes(*dae_);
}

Document::~Document() {
    const auto lock = lockModel();
    dae_.reset();
}

void Document::create() {
    const auto lock = lockModel();
    clear();
    root_ = dae_->add141(documentURI);
    root_->setAttribute("xmlns", names::colladaNamespace);
    root_->setAttribute("version", names::colladaVersion);
}

bool Document::load(const boost::filesystem::path& file) {
    const auto lock = lockModel();
    clear();
    plugin_->setFile(file);
    if (!dae_->open141(documentURI))
        clear();
    return root_ != nullptr;
}

bool Document::save(const boost::filesystem::path& file) {
    const auto lock = lockModel();
    plugin_->setFile(file);
    writeNames();
    return dae_->writeAll();
}

void Document::clear() {
    const auto lock = lockModel();
    root_ = nullptr;
    dae_->clear();
    generatedIDs_.clear();
    names_.clear();
    named_.clear();
    for (AtomicType* type : types_)
        type->forget();
}

daeElement* Document::add(daeElement* parent, std::string_view name, Attributes attributes) {
    const auto lock = lockModel();
    daeElement* child = contentModel_.append(*parent, name);
    if (!child)
        return nullptr;
    if (nestingOf(*child) > maxNesting)
        throw std::length_error("<" + std::string(name) + "> elements are nested too deeply");
    // The schema takes an empty text for few attributes, and leaving one out means the same.
    for (const auto& [attribute, value] : attributes) {
        if (value.empty() && !isRequired(*child, attribute))
            continue;
        const Kind kind = kindOfAttribute(name, attribute);
        if (kind == Kind::File)
            child->setAttribute(attribute, uriOfFile(value).c_str());
        else
            child->setAttribute(attribute, value.c_str());
        if (kind != Kind::Text && kind != Kind::File)
            named_.push_back({child, attribute, kind, value});
    }
    return child;
}

daeElement* Document::addText(daeElement* parent, std::string_view name, const std::string& text,
                              Attributes attributes) {
    daeElement* child = add(parent, name, attributes);
    if (child && AtomicType::of(child->getCharDataObject())) {
        const Kind kind = kindOfContent(nameOf(*parent), name);
        child->setCharData(kind == Kind::File ? uriOfFile(text) : text);
        if (kind != Kind::Text && kind != Kind::File)
            named_.push_back({child, nullptr, kind, text});
    }
    return child;
}

daeElement* Document::addNumbers(daeElement* parent, std::string_view name,
                                 const std::vector<float>& numbers, Attributes attributes) {
    daeElement* child = add(parent, name, attributes);
    daeMetaAttribute* content = child->getCharDataObject();
    if (content->isArrayAttribute())
        assign(*reinterpret_cast<domListOfFloats*>(content->get(child)), numbers.begin(),
               numbers.end());
    else
        *reinterpret_cast<domFloat*>(content->get(child)) = numbers.front();
    return child;
}

daeElement* Document::addNumber(daeElement* parent, std::string_view name, double number,
                                Attributes attributes) {
    daeElement* child = add(parent, name, attributes);
    *reinterpret_cast<domFloat*>(child->getCharDataObject()->get(child)) = number;
    return child;
}

void Document::writeNames() {
    // A text becomes another only once every id, sid and symbol that it must not become is known.
    for (const Named& value : named_)
        if (isHeld(value.kind, value.attribute))
            names_.hold(value.text);
    for (Named& value : named_) {
        const std::string text = written(names_, value.kind, value.text);
        if (text == value.text)
            continue;
        if (value.attribute)
            value.element->setAttribute(value.attribute, text.c_str());
        else
            value.element->setCharData(text);
    }
    named_.clear();
}

std::string_view Document::childNameFor(daeInt parentType, std::string_view valueType) {
    return contentModel_.childNameFor(*dae_->getMeta(parentType), valueType);
}

} // namespace kestrane::collada::io
