#pragma once

#include <kestrane/collada/io/detail/Dom.h>

#include <string>
#include <utility>
#include <vector>

namespace kestrane::collada::io {

/// A child of a `<technique>`, which the schema leaves free: a name and attributes, no content.
///
/// It stands in for collada-dom's domAny, which registers a whole new type for every element.
class ExtraElement : public daeElement {
public:
    using Attributes = std::vector<std::pair<std::string, std::string>>;

    // collada-dom's setElementName() copies into 128 bytes, whatever the length of the name.
    explicit ExtraElement(const char* name) : name_(name) { _elementName = name_.c_str(); }
    ~ExtraElement() override { _elementName = nullptr; }

    ExtraElement(const ExtraElement&) = delete;
    ExtraElement& operator=(const ExtraElement&) = delete;

    static daeInt ID() { return -1; }
    daeInt typeID() const override { return ID(); }

    using daeElement::setAttribute;
    /// Replaces the value of an attribute that it has already.
    daeBool setAttribute(daeString name, daeString value) override {
        for (auto& [key, existing] : attributes_)
            if (key == name) {
                existing = value;
                return true;
            }
        attributes_.emplace_back(name, value);
        return true;
    }

    const Attributes& attributes() const { return attributes_; }

    /// Empty when it is absent.
    std::string attribute(std::string_view name) const {
        for (const auto& [key, value] : attributes_)
            if (key == name)
                return value;
        return {};
    }

private:
    std::string name_;
    Attributes attributes_;
};

} // namespace kestrane::collada::io
