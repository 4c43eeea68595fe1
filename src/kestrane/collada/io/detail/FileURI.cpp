#include <kestrane/collada/io/detail/FileURI.h>

#include <algorithm>
#include <cctype>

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

/// A path that begins with a drive letter, as "C:\" or "C:/".
bool hasDrive(std::string_view path) {
    return path.size() >= 3 &&
           ((path[0] >= 'a' && path[0] <= 'z') || (path[0] >= 'A' && path[0] <= 'Z')) &&
           path[1] == ':' && (path[2] == '/' || path[2] == '\\');
}

bool startsWithWithoutCase(std::string_view text, std::string_view start) {
    return text.size() >= start.size() &&
           std::equal(start.begin(), start.end(), text.begin(), [](char a, char b) {
               return a == std::tolower(static_cast<unsigned char>(b));
           });
}

bool equalsWithoutCase(std::string_view text, std::string_view other) {
    return text.size() == other.size() && startsWithWithoutCase(text, other);
}

/// A URI of a scheme other than `file` and a host, as "http://host/a.png", which names no local
/// file and stays as it is. A `file:` text that is no URI, as `file://..\a.png`, is a path.
bool hasSchemeAndHost(std::string_view path) {
    const std::size_t colon = path.find(':');
    if (colon < 2 || colon == std::string_view::npos || path.substr(colon + 1, 2) != "//" ||
        equalsWithoutCase(path.substr(0, colon), "file"))
        return false;
    return std::all_of(path.begin(), path.begin() + colon, [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
}

/// The path of a URI reference, still escaped: that of a `file:` URI without its scheme and its
/// host, if that is the local one, and without the "./" that guards a colon in a first segment.
std::string_view pathOf(std::string_view uri) {
    if (startsWithWithoutCase(uri, "file:")) {
        uri.remove_prefix(5);
        if (uri.substr(0, 2) == "//") {
            const std::size_t slash = std::min(uri.find('/', 2), uri.size());
            const std::string_view host = uri.substr(2, slash - 2);
            // "file://C:/tex", as some exporters write it, names the drive, not a host.
            if (host.size() == 2 && hasDrive(uri.substr(2)))
                return uri.substr(2);
            // Another host's file is a network path, as "//host/share/a.png".
            if (!host.empty() && !equalsWithoutCase(host, "localhost"))
                return uri;
            uri.remove_prefix(slash);
        }
        // "file:///C:/tex" names "C:/tex", and "file:///home/u" "/home/u".
        if (uri.size() > 1 && uri[0] == '/' && hasDrive(uri.substr(1)))
            uri.remove_prefix(1);
        return uri;
    }
    if (uri.substr(0, 2) == "./") {
        const std::string_view rest = uri.substr(2);
        if (rest.substr(0, rest.find('/')).find(':') != std::string_view::npos)
            return rest;
    }
    return uri;
}

/// The bytes of the escapes, but for those of a NUL and of the separators.
std::string decoded(std::string_view path) {
    std::string bytes;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (isEscape(path.substr(i))) {
            const char c =
                static_cast<char>(valueOfDigit(path[i + 1]) * 16 + valueOfDigit(path[i + 2]));
            if (c != '\0' && c != '/' && c != '\\') {
                bytes += c;
                i += 2;
                continue;
            }
        }
        bytes += path[i];
    }
    return bytes;
}

} // namespace

std::string uriOfFile(std::string_view path) {
    std::string uri;
    if (hasDrive(path))
        uri = "file:///";
    else if (path.substr(0, path.find_first_of("/\\")).find(':') != std::string_view::npos &&
             !hasSchemeAndHost(path))
        uri = "./";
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

std::vector<std::string> filesOfURI(std::string_view uri) {
    if (!isURI(uri))
        return {std::string(uri)};
    const std::string_view path = pathOf(uri);
    std::vector<std::string> files{decoded(path)};
    if (files.front() != path)
        files.emplace_back(path);
    return files;
}

} // namespace kestrane::collada::io
