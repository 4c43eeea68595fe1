#include <kestrane/core/system/DataBaseIO.h>

namespace kestrane::core::system {

DataBaseIO::~DataBaseIO() = default;

boost::filesystem::path DataBaseIO::getResourceFullPath(std::string) {
    return {};
}

const std::vector<boost::filesystem::path>& DataBaseIO::getLocations() {
    return locations;
}

void DataBaseIO::addLocation(boost::filesystem::path) {}

void DataBaseIO::removeLocation(boost::filesystem::path) {}

} // namespace kestrane::core::system
