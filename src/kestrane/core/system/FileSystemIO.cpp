#include <kestrane/core/system/FileSystemIO.h>

#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace kestrane::core::system {

namespace fs = boost::filesystem;

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool isPresent(const fs::path& path) {
    boost::system::error_code error;
    return fs::exists(path, error);
}

/// The directories that may hold a data folder of ours, in search order.
std::vector<fs::path> dataRoots() {
    std::vector<fs::path> roots;
    if (const std::string shared = environment("XDG_DATA_DIRS"); shared.empty()) {
        roots = {"/usr/share", "/usr/share/local"};
    } else {
        std::istringstream list(shared);
        for (std::string root; std::getline(list, root, ':');)
            if (!root.empty())
                roots.emplace(roots.begin(), root);
    }

    if (const std::string user = environment("XDG_DATA_HOME"); !user.empty())
        roots.emplace_back(user);
    else if (const std::string home = environment("HOME"); !home.empty())
        roots.push_back(fs::path(home) / ".local/share");
    return roots;
}

} // namespace

FileSystemIO::FileSystemIO() : FileSystemIO(fs::path()) {}

FileSystemIO::FileSystemIO(std::string folder) : FileSystemIO(fs::path(folder)) {}

FileSystemIO::FileSystemIO(fs::path folder) {
    loadDefaultLocations();
    locations.push_back(folder.is_absolute() ? folder : fs::initial_path() / "Data");
}

FileSystemIO::~FileSystemIO() = default;

fs::path FileSystemIO::getResourceFullPath(std::string name) {
    if (fs::path(name).is_absolute())
        return name;
    for (const fs::path& location : locations)
        if (fs::path candidate = location / name; candidate.is_absolute() && isPresent(candidate))
            return candidate;
    return {};
}

const std::vector<fs::path>& FileSystemIO::getLocations() {
    return locations;
}

void FileSystemIO::addLocation(fs::path folder) {
    if (folder.is_absolute() && isPresent(folder))
        locations.push_back(std::move(folder));
}

void FileSystemIO::removeLocation(fs::path folder) {
    locations.erase(std::remove(locations.begin(), locations.end(), folder), locations.end());
}

void FileSystemIO::loadDefaultLocations() {
    for (const fs::path& root : dataRoots()) {
        boost::system::error_code error;
        if (fs::path folder = root / "kestrane/Data"; fs::is_directory(folder, error))
            locations.push_back(std::move(folder));
    }
}

fs::path FileSystemIO::assembleFullPath(std::string name) {
    if (fs::path(name).is_absolute())
        return name;
    for (auto location = locations.rbegin(); location != locations.rend(); ++location)
        if (fs::path candidate = *location / name; isPresent(candidate))
            return candidate;
    return name;
}

} // namespace kestrane::core::system
