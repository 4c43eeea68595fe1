#include <support/TemporaryFolder.h>

#include <boost/filesystem/operations.hpp>

#include <fstream>
#include <sstream>

namespace kestrane::test {

namespace fs = boost::filesystem;

TemporaryFolder::TemporaryFolder()
    : path_(fs::canonical(fs::temp_directory_path()) / fs::unique_path("kestrane-%%%%%%%%%%%%")) {
    fs::create_directory(path_);
}

TemporaryFolder::~TemporaryFolder() {
    boost::system::error_code ignored;
    fs::remove_all(path_, ignored);
}

fs::path TemporaryFolder::write(const std::string& name, std::string_view contents) const {
    fs::path file = path_ / name;
    fs::create_directories(file.parent_path());
    std::ofstream(file.string(), std::ios::binary) << contents;
    return file;
}

std::string contentsOf(const fs::path& file) {
    std::ostringstream contents;
    contents << std::ifstream(file.string(), std::ios::binary).rdbuf();
    return contents.str();
}

} // namespace kestrane::test
