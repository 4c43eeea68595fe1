#include <kestrane/collada/io/detail/FileURI.h>

#include <algorithm>

namespace kestrane::collada::io {

namespace {

constexpr char hexDigits[] = "0123456789ABCDEF";

bool isAlphanumeric(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

/// What a path segment of a URI may hold as it is, and "/".
bool isPlainInPath(char c) {
    return isAlphanumeric(c) ||
           std::string_view("-._~!$&'()*+,;=:@/").find(c) != std::string_view::npos;
}

/// What any part of a URI may hold as it is, but for the "%" of escapes.
bool isPlainInURI(char c) {
    return isPlainInPath(c) || c == '?' || c == '#' || c == '[' || c == ']';
}

int valueOfDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isEscape(std::string_view text) {
    return text.size() >= 3 && text[0] == '%' && valueOfDigit(text[1]) >= 0 &&
           valueOfDigit(text[2]) >= 0;
}

bool isURI(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!isPlainInURI(text[i]) && !isEscape(text.substr(i)))
            return false;
    return true;
}

} // namespace

std::string uriOfFile(std::string_view path) {
    std::string uri;
    for (const char c : path) {
        if (c == '\\') {
            uri += '/';
        } else if (isPlainInPath(c)) {
            uri += c;
        } else {
            const auto byte = static_cast<unsigned char>(c);
            uri += '%';
            uri += hexDigits[byte >> 4];
            uri += hexDigits[byte & 0xF];
        }
    }
    return uri;
}

std::string fileOfURI(std::string_view uri) {
    if (!isURI(uri))
        return std::string(uri);
    std::string path;
    for (std::size_t i = 0; i < uri.size(); ++i) {
        if (uri[i] == '%') {
            path += static_cast<char>(valueOfDigit(uri[i + 1]) * 16 + valueOfDigit(uri[i + 2]));
            i += 2;
        } else {
            path += uri[i];
        }
    }
    return path;
}

} // namespace kestrane::collada::io
