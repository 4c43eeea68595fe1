#pragma once

#include <kestrane/core/Export.h>

#include <string>
#include <string_view>
#include <vector>

namespace kestrane::core::utils {

/// `text` without the blanks, tabs, line ends and form feeds at its ends.
KESTRANE_CORE_API std::string_view trimmed(std::string_view text);

/// `text` with its ASCII letters in lower case, whatever the locale.
KESTRANE_CORE_API std::string lowerCased(std::string_view text);

/// The pieces of `text` between separators, as views into it. Empty pieces are dropped.
KESTRANE_CORE_API std::vector<std::string_view> split(std::string_view text, char separator);

} // namespace kestrane::core::utils
