#pragma once

#include <boost/filesystem/operations.hpp>

namespace kestrane::engine::resource::detail {

/// False, and no exception, also where the file system cannot tell.
inline bool fileExists(const boost::filesystem::path& file) {
    boost::system::error_code ignored;
    return boost::filesystem::exists(file, ignored);
}

} // namespace kestrane::engine::resource::detail
