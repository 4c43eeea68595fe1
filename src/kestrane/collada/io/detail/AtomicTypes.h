#pragma once

#include <kestrane/collada/io/detail/Dom.h>

#include <string>
#include <string_view>

namespace kestrane::collada::io {

/// XML's white space: a blank, a tab or a line end.
inline bool isSpace(char c) {
    return c == ' ' || c == '\n' || c == '\t' || c == '\r';
}

/// Converts the values of one type of the model to and from text, in place of collada-dom's own.
///
/// Names, URIs and enumerators stay exactly as they are written. Numbers are converted without a
/// locale. Owned by the DAE; the text that it keeps lives until forget().
class AtomicType : public daeAtomicType {
public:
    AtomicType(DAE& dae, daeAtomicType& stock);

    /// Null for an attribute whose values the reader has no use for, such as binary data.
    static AtomicType* of(daeMetaAttribute* attribute);

    virtual void parse(std::string_view text, daeChar* value) = 0;

    /// Appends the values that `text` holds, separated by white space.
    virtual void parseList(std::string_view text, daeArray& list);

    /// Appends to `text`.
    virtual void format(const daeChar* value, std::string& text) const = 0;
    virtual void formatListItem(const daeChar* value, std::string& text) const;

    /// Frees what was kept for elements. They must all be gone.
    virtual void forget() {}

    daeBool memoryToString(daeChar* value, std::ostringstream& text) override;
    daeBool stringToMemory(daeChar* text, daeChar* value) override;
    daeBool stringToArray(daeChar* text, daeArray& list) override;
    daeMemoryRef create() override { return stock_.create(); }
    void destroy(daeMemoryRef value) override { stock_.destroy(value); }
    daeArray* createArray() override { return stock_.createArray(); }
    void copy(daeChar* from, daeChar* to) override { stock_.copy(from, to); }

private:
    daeAtomicType& stock_;
};

/// Gives every attribute and value of the model one of our types, and returns those types.
std::vector<AtomicType*> replaceAtomicTypes(DAE& dae);

/// Appends the value of one of the attributes of `element`, or its content, to `text`.
void formatValue(daeElement& element, daeMetaAttribute& attribute, std::string& text);

/// The attribute as it is written. Empty when it is absent.
std::string attributeOf(daeElement& element, const char* name);

/// The content, without the white space round it. Empty for an element that cannot have any.
std::string contentOf(daeElement& element);

} // namespace kestrane::collada::io
