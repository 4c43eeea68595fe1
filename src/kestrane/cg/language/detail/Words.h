#pragma once

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrane::cg::language {

inline bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

inline std::string upperCase(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return text;
}

inline std::string lowerCase(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

inline bool isOneOf(std::string_view word, std::initializer_list<std::string_view> words) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

inline bool startsWith(std::string_view text, std::string_view start) {
    return text.substr(0, start.size()) == start;
}

inline std::string inQuotes(const std::string& text) {
    return '"' + text + '"';
}

inline std::string commaSeparated(const std::vector<std::string>& items) {
    std::string list;
    for (const std::string& item : items)
        list += (list.empty() ? "" : ", ") + item;
    return list;
}

/// A word such as TEXCOORD3, taken apart.
struct NumberedWord {
    explicit NumberedWord(const std::string& word) {
        constexpr std::size_t mostDigits = 6;
        std::size_t end = word.size();
        while (end > 0 && word.size() - end < mostDigits && isDigit(word[end - 1]))
            --end;
        stem = word.substr(0, end);
        if (end < word.size())
            number = std::stoi(word.substr(end));
    }

    std::string stem;
    std::optional<int> number;
};

} // namespace kestrane::cg::language
