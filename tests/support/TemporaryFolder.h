#pragma once

#include <boost/filesystem/path.hpp>

#include <string>
#include <string_view>

namespace kestrane::test {

/// A new, empty folder that is removed again with all that it holds.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();

    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const boost::filesystem::path& path() const { return path_; }
    boost::filesystem::path operator/(const std::string& name) const { return path_ / name; }

    /// Writes a file, making the folders on its way, and returns its full path.
    boost::filesystem::path write(const std::string& name, std::string_view contents) const;

private:
    boost::filesystem::path path_;
};

/// All of a file; empty when it cannot be read.
std::string contentsOf(const boost::filesystem::path& file);

} // namespace kestrane::test
