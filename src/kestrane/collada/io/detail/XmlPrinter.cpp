#include <kestrane/collada/io/detail/XmlPrinter.h>

#include <kestrane/collada/io/detail/Document.h>
#include <kestrane/collada/io/detail/ExtraElement.h>

#include <libxml/chvalid.h>
#include <libxml/xmlstring.h>

#include <algorithm>
#include <ostream>

namespace kestrane::collada::io {

namespace {

constexpr std::size_t blockSize = 64 * 1024;
constexpr int replacementCharacter = 0xFFFD;

/// How many bytes the character at the start of `text` has. 0 unless it is one that XML allows,
/// in its shortest UTF-8 form.
std::size_t characterLength(std::string_view text) {
    constexpr int smallestOfLength[] = {0, 0, 0x80, 0x800, 0x10000};
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    int length = static_cast<int>(std::min<std::size_t>(text.size(), 4));
    const int code = xmlGetUTF8Char(bytes, &length);
    const bool isContinuation = (bytes[0] & 0xC0) == 0x80;
    return !isContinuation && xmlIsCharQ(code) && code >= smallestOfLength[length] ? length : 0;
}

bool isPlain(char c) {
    return c >= ' ' && c <= '~' && c != '<' && c != '>' && c != '&' && c != '"';
}

class Printer {
public:
    Printer(Document& document, std::ostream& output) : document_(document), output_(output) {}

    void printDocument() {
        buffer_ = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
        printElement(*document_.root(), 0);
        flush();
    }

private:
    void printElement(daeElement& element, std::size_t depth) {
        buffer_.append(depth, '\t').append("<").append(nameOf(element));
        printAttributes(element);

        const std::vector<daeElement*> children = document_.contentModel().childrenOf(element);
        daeMetaAttribute* content = element.getMeta() ? element.getCharDataObject() : nullptr;
        if (!children.empty()) {
            buffer_ += ">\n";
            for (daeElement* child : children)
                printElement(*child, depth + 1);
            buffer_.append(depth, '\t');
        } else if (content && !textOf(element, *content).empty()) {
            buffer_ += '>';
            printEscaped(text_);
        } else {
            buffer_ += "/>\n";
            return;
        }
        buffer_.append("</").append(nameOf(element)).append(">\n");
        if (buffer_.size() >= blockSize)
            flush();
    }

    void printAttributes(daeElement& element) {
        if (const auto* extra = daeSafeCast<ExtraElement>(&element)) {
            for (const auto& [name, value] : extra->attributes())
                printAttribute(name.c_str(), value);
            return;
        }
        for (const daeMetaAttributeRef& attribute : element.getMeta()->getMetaAttributes())
            if (element.isAttributeSet(attribute->getName()))
                printAttribute(attribute->getName(), textOf(element, *attribute));
    }

    void printAttribute(const char* name, std::string_view value) {
        buffer_.append(" ").append(name).append("=\"");
        printEscaped(value);
        buffer_ += '"';
    }

    void printEscaped(std::string_view text) {
        while (true) {
            const auto special =
                std::find_if_not(text.begin(), text.end(), [](char c) { return isPlain(c); });
            buffer_.append(text.data(), static_cast<std::size_t>(special - text.begin()));
            text.remove_prefix(static_cast<std::size_t>(special - text.begin()));
            if (text.empty())
                return;
            text.remove_prefix(printSpecial(text));
        }
    }

    /// Prints the first character of `text` and returns how many bytes it has.
    std::size_t printSpecial(std::string_view text) {
        if (const std::size_t length = characterLength(text); length > 1) {
            buffer_ += text.substr(0, length);
            return length;
        }
        const int code = static_cast<unsigned char>(text.front());
        buffer_ += "&#" + std::to_string(xmlIsCharQ(code) ? code : replacementCharacter) + ';';
        return 1;
    }

    const std::string& textOf(daeElement& element, daeMetaAttribute& attribute) {
        text_.clear();
        formatValue(element, attribute, text_);
        return text_;
    }

    void flush() {
        output_ << buffer_;
        buffer_.clear();
    }

    Document& document_;
    std::ostream& output_;
    std::string buffer_;
    std::string text_;
};

} // namespace

void printXml(Document& document, std::ostream& output) {
    Printer(document, output).printDocument();
}

} // namespace kestrane::collada::io
