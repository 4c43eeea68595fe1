#include <kestrane/collada/io/detail/AtomicTypes.h>

#include <kestrane/collada/io/detail/ExtraElement.h>
#include <kestrane/collada/io/detail/Numbers.h>
#include <kestrane/core/utils/NumberText.h>
#include <kestrane/core/utils/Text.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory_resource>
#include <unordered_map>

namespace kestrane::collada::io {

namespace {

template <typename T>
T& valueAt(daeChar* memory) {
    return *reinterpret_cast<T*>(memory);
}

template <typename T>
const T& valueAt(const daeChar* memory) {
    return *reinterpret_cast<const T*>(memory);
}

const char* skipSpace(const char* position, const char* end) {
    while (position != end && isSpace(*position))
        ++position;
    return position;
}

const char* skipWord(const char* position, const char* end) {
    while (position != end && !isSpace(*position))
        ++position;
    return position;
}

/// Appends to an array of numbers. Its own growth copies all of it and clears what is new, which
/// for a large mesh costs more than reading the numbers does.
struct ArrayAccess : daeArray {
    static void append(daeArray& array, const void* values, std::size_t added) {
        daeMemoryRef& data = array.*&ArrayAccess::_data;
        std::size_t& count = array.*&ArrayAccess::_count;
        std::size_t& capacity = array.*&ArrayAccess::_capacity;
        if (count + added > capacity) {
            const std::size_t larger = std::max(count + added, 2 * capacity);
            void* grown = std::realloc(data, larger * array.getElementSize());
            if (!grown)
                throw std::bad_alloc();
            data = static_cast<daeMemoryRef>(grown);
            capacity = larger;
        }
        std::memcpy(array.getRaw(count), values, added * array.getElementSize());
        count += added;
    }
};

template <typename T>
class NumberType : public AtomicType {
public:
    using AtomicType::AtomicType;

    void parse(std::string_view text, daeChar* value) override {
        const char* end = text.data() + text.size();
        readNumber(skipSpace(text.data(), end), end, valueAt<T>(value));
    }

    void parseList(std::string_view text, daeArray& list) override {
        const char* end = text.data() + text.size();
        const char* position = skipSpace(text.data(), end);
        while (position != end) {
            std::array<T, 1024> batch;
            std::size_t count = 0;
            for (; count < batch.size() && position != end; ++count)
                position = skipSpace(skipWord(readNumber(position, end, batch[count]), end), end);
            ArrayAccess::append(list, batch.data(), count);
        }
    }

    void format(const daeChar* value, std::string& text) const override {
        const T number = valueAt<T>(value);
        if constexpr (std::is_floating_point_v<T>) {
            if (isSinglePrecision(number)) {
                text += core::utils::toText(static_cast<float>(number));
                return;
            }
        }
        appendNumber(number, text);
    }

    void formatListItem(const daeChar* value, std::string& text) const override {
        appendNumber(valueAt<T>(value), text);
    }
};

class BooleanType : public AtomicType {
public:
    using AtomicType::AtomicType;

    void parse(std::string_view text, daeChar* value) override {
        text = core::utils::trimmed(text);
        valueAt<bool>(value) = text == "true" || text == "1";
    }

    void format(const daeChar* value, std::string& text) const override {
        text += valueAt<bool>(value) ? "true" : "false";
    }
};

/// Names, ids and free text. collada-dom would keep them in a table that the whole process shares.
class StringType : public AtomicType {
public:
    using AtomicType::AtomicType;

    void parse(std::string_view text, daeChar* value) override {
        auto* string = static_cast<char*>(strings_.allocate(text.size() + 1, 1));
        string[text.copy(string, text.size())] = '\0';
        valueAt<const char*>(value) = string;
    }

    void format(const daeChar* value, std::string& text) const override {
        if (const char* string = valueAt<const char*>(value))
            text += string;
    }

    void forget() override { strings_.release(); }

private:
    std::pmr::monotonic_buffer_resource strings_;
};

class IDReferenceType : public AtomicType {
public:
    using AtomicType::AtomicType;

    void parse(std::string_view text, daeChar* value) override {
        valueAt<daeIDRef>(value).setID(std::string(text).c_str());
    }

    void format(const daeChar* value, std::string& text) const override {
        text += valueAt<daeIDRef>(value).getID();
    }
};

/// Sets a URI's original text and nothing else. Parsing it would empty all but the strictest.
class URIType : public AtomicType {
public:
    using AtomicType::AtomicType;

    void parse(std::string_view text, daeChar* value) override {
        const_cast<std::string&>(valueAt<daeURI>(value).originalStr()) = text;
    }

    void format(const daeChar* value, std::string& text) const override {
        text += valueAt<daeURI>(value).originalStr();
    }
};

/// An enumerator's field cannot hold every text, or none. It is kept here, by the field's address.
class EnumeratorType : public AtomicType {
public:
    using AtomicType::AtomicType;

    void parse(std::string_view text, daeChar* value) override { texts_[value] = text; }

    void format(const daeChar* value, std::string& text) const override {
        if (const auto found = texts_.find(value); found != texts_.end())
            text += found->second;
    }

    void forget() override { texts_.clear(); }

private:
    std::unordered_map<const daeChar*, std::string> texts_;
};

AtomicType* makeReplacement(DAE& dae, daeAtomicType& stock) {
    switch (stock.getTypeEnum()) {
    case daeAtomicType::BoolType:
        return new BooleanType(dae, stock);
    case daeAtomicType::ShortType:
        return new NumberType<daeShort>(dae, stock);
    case daeAtomicType::IntType:
        return new NumberType<daeInt>(dae, stock);
    case daeAtomicType::UIntType:
        return new NumberType<daeUInt>(dae, stock);
    case daeAtomicType::LongType:
        return new NumberType<daeLong>(dae, stock);
    case daeAtomicType::ULongType:
        return new NumberType<daeULong>(dae, stock);
    case daeAtomicType::FloatType:
        return new NumberType<daeFloat>(dae, stock);
    case daeAtomicType::DoubleType:
        return new NumberType<daeDouble>(dae, stock);
    case daeAtomicType::StringRefType:
    case daeAtomicType::TokenType:
        return new StringType(dae, stock);
    case daeAtomicType::IDResolverType:
        return new IDReferenceType(dae, stock);
    case daeAtomicType::ResolverType:
        return new URIType(dae, stock);
    case daeAtomicType::EnumType:
        return new EnumeratorType(dae, stock);
    default:
        return nullptr;
    }
}

} // namespace

AtomicType::AtomicType(DAE& dae, daeAtomicType& stock) : daeAtomicType(dae), stock_(stock) {
    _size = stock.getSize();
    _alignment = stock.getAlignment();
    _typeEnum = ExtensionType;
}

AtomicType* AtomicType::of(daeMetaAttribute* attribute) {
    daeAtomicType* type = attribute ? attribute->getType() : nullptr;
    return type && type->getTypeEnum() == ExtensionType ? static_cast<AtomicType*>(type) : nullptr;
}

void AtomicType::parseList(std::string_view text, daeArray& list) {
    const char* end = text.data() + text.size();
    for (const char* word = skipSpace(text.data(), end); word != end;) {
        const char* wordEnd = skipWord(word, end);
        list.setCount(list.getCount() + 1);
        parse({word, static_cast<std::size_t>(wordEnd - word)}, list.getRaw(list.getCount() - 1));
        word = skipSpace(wordEnd, end);
    }
}

void AtomicType::formatListItem(const daeChar* value, std::string& text) const {
    format(value, text);
}

daeBool AtomicType::memoryToString(daeChar* value, std::ostringstream& text) {
    std::string formatted;
    format(value, formatted);
    text << formatted;
    return true;
}

daeBool AtomicType::stringToMemory(daeChar* text, daeChar* value) {
    parse(text, value);
    return true;
}

daeBool AtomicType::stringToArray(daeChar* text, daeArray& list) {
    list.clear();
    parseList(text, list);
    return true;
}

std::vector<AtomicType*> replaceAtomicTypes(DAE& dae) {
    std::vector<AtomicType*> types;
    std::unordered_map<daeAtomicType*, AtomicType*> replacements;
    const auto replace = [&](daeMetaAttribute* attribute) {
        if (!attribute || !attribute->getType())
            return;
        auto [entry, isNew] = replacements.try_emplace(attribute->getType());
        if (isNew && (entry->second = makeReplacement(dae, *entry->first))) {
            dae.getAtomicTypes().append(entry->second);
            types.push_back(entry->second);
        }
        if (entry->second)
            attribute->setType(entry->second);
    };

    for (const daeMetaElementRef& meta : dae.getAllMetas()) {
        if (!meta)
            continue;
        for (const daeMetaAttributeRef& attribute : meta->getMetaAttributes())
            replace(attribute);
        replace(meta->getValueAttribute());
    }
    return types;
}

void formatValue(daeElement& element, daeMetaAttribute& attribute, std::string& text) {
    const AtomicType* type = AtomicType::of(&attribute);
    if (!type)
        return;
    if (!attribute.isArrayAttribute())
        return type->format(attribute.get(&element), text);

    const auto& list = valueAt<daeArray>(attribute.get(&element));
    for (std::size_t i = 0; i < list.getCount(); ++i) {
        if (i > 0)
            text += ' ';
        type->formatListItem(list.getRaw(i), text);
    }
}

std::string attributeOf(daeElement& element, const char* name) {
    if (const auto* extra = daeSafeCast<ExtraElement>(&element))
        return extra->attribute(name);
    std::string text;
    if (daeMetaAttribute* attribute = element.getAttributeObject(name))
        formatValue(element, *attribute, text);
    return text;
}

std::string contentOf(daeElement& element) {
    std::string text;
    if (daeMetaAttribute* value = element.getMeta()->getValueAttribute())
        formatValue(element, *value, text);
    return std::string(core::utils::trimmed(text));
}

} // namespace kestrane::collada::io
