#include <kestrane/collada/io/detail/NameMapping.h>

#include <kestrane/collada/io/detail/AtomicTypes.h>

#include <libxml/chvalid.h>
#include <libxml/xmlstring.h>

#include <algorithm>

namespace kestrane::collada::io {

namespace {

/// Stands for a byte that does not begin a character in its shortest UTF-8 form.
constexpr int notACharacter = -1;

struct Character {
    int code;
    std::size_t length;
};

Character firstCharacterOf(std::string_view text) {
    if (static_cast<unsigned char>(text.front()) < 0x80)
        return {text.front(), 1};
    constexpr int smallestOfLength[] = {0, 0, 0x80, 0x800, 0x10000};
    int length = static_cast<int>(std::min<std::size_t>(text.size(), 4));
    const int code = xmlGetUTF8Char(reinterpret_cast<const unsigned char*>(text.data()), &length);
    if (code < 0 || length < 2 || code < smallestOfLength[length])
        return {notACharacter, 1};
    return {code, static_cast<std::size_t>(length)};
}

bool isLetter(int code) {
    if (code < 0x80)
        return (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z');
    return code > 0 && (xmlIsBaseCharQ(code) || xmlIsIdeographicQ(code));
}

bool canBegin(int code) {
    return code == '_' || isLetter(code);
}

bool canFollow(int code) {
    if (code < 0x80)
        return canBegin(code) || (code >= '0' && code <= '9') || code == '.' || code == '-';
    return isLetter(code) || xmlIsDigitQ(code) || xmlIsCombiningQ(code) || xmlIsExtenderQ(code);
}

/// `step` less the one or two "(i)" that end it.
std::string_view withoutIndices(std::string_view step) {
    for (int index = 0; index < 2; ++index) {
        const std::size_t open = step.rfind('(');
        if (open == step.npos || step.back() != ')' || step.size() - open < 3 ||
            !std::all_of(step.begin() + open + 1, step.end() - 1,
                         [](char c) { return c >= '0' && c <= '9'; }))
            break;
        step = step.substr(0, open);
    }
    return step;
}

} // namespace

bool isNCName(std::string_view text) {
    for (bool isFirst = true; !text.empty(); isFirst = false) {
        const Character character = firstCharacterOf(text);
        if (!(isFirst ? canBegin(character.code) : canFollow(character.code)))
            return false;
        text.remove_prefix(character.length);
    }
    return true;
}

std::string toNCName(std::string_view text) {
    std::string name;
    for (bool isFirst = true; !text.empty(); isFirst = false) {
        const Character character = firstCharacterOf(text);
        if (!canFollow(character.code)) {
            name += '_';
        } else {
            if (isFirst && !canBegin(character.code))
                name += '_';
            name.append(text.substr(0, character.length));
        }
        text.remove_prefix(character.length);
    }
    return name;
}

void NameMapping::hold(std::string_view text) {
    if (text.empty())
        return;
    auto held = held_.emplace(text);
    if (held.second && isNCName(text))
        reserve(*held.first);
}

void NameMapping::clear() {
    reserved_.clear();
    held_.clear();
    written_.clear();
}

bool mayBeWrittenAs(std::string_view text, std::string_view written) {
    if (text.empty() || isNCName(text))
        return false;
    const std::string base = toNCName(text);
    if (written == base)
        return true;
    const std::string_view serial = written.substr(std::min(base.size() + 1, written.size()));
    return written.size() > base.size() + 1 && written.substr(0, base.size()) == base &&
           written[base.size()] == '_' && serial.front() != '0' &&
           serial.find_first_not_of("0123456789") == serial.npos;
}

std::string NameMapping::name(std::string_view text) {
    if (text.empty() || isNCName(text))
        return std::string(text);
    auto [entry, isNew] = written_.try_emplace(std::string(text));
    if (isNew) {
        const std::string base = toNCName(text);
        entry->second = base;
        for (int number = 2; isReserved(entry->second); ++number)
            entry->second = base + '_' + std::to_string(number);
        reserve(entry->second);
    }
    return entry->second;
}

std::string NameMapping::reference(std::string_view uri) {
    if (uri.empty() || uri.front() != '#')
        return std::string(uri);
    return '#' + name(uri.substr(1));
}

std::string_view NameMapping::subjectOf(std::string_view step) const {
    // An id or sid may hold "(" and "." too; one that the document holds wins over a selector.
    if (held_.count(std::string(step)))
        return step;
    const std::string_view indexed = withoutIndices(step);
    if (indexed.size() < step.size())
        return indexed;
    const std::size_t dot = step.rfind('.');
    if (dot == step.npos || held_.count(std::string(step.substr(0, dot))))
        return step.substr(0, dot);
    // Nothing that the document holds: the selector begins with the first "(" or the last ".".
    return step.substr(0, std::min(step.find('('), dot));
}

std::string NameMapping::target(std::string_view target) {
    std::string written;
    for (bool isFirst = true;; isFirst = false) {
        const std::size_t slash = target.find('/');
        std::string_view step = target.substr(0, slash);
        std::string_view selector;
        if (slash == target.npos) {
            const std::string_view subject = subjectOf(step);
            selector = step.substr(subject.size());
            step = subject;
        }
        written += isFirst && step == "." ? std::string(step) : name(step);
        written += selector;
        if (slash == target.npos)
            return written;
        written += '/';
        target.remove_prefix(slash + 1);
    }
}

std::string NameMapping::names(std::string_view list) {
    std::string written;
    while (true) {
        const auto first = std::find_if_not(list.begin(), list.end(), isSpace);
        const auto last = std::find_if(first, list.end(), isSpace);
        if (first == last)
            return written;
        if (!written.empty())
            written += ' ';
        written += name(list.substr(first - list.begin(), last - first));
        list.remove_prefix(last - list.begin());
    }
}

} // namespace kestrane::collada::io
