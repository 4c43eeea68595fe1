#pragma once

#include <kestrane/core/Export.h>

#include <boost/filesystem/path.hpp>

#include <string>
#include <vector>

namespace kestrane::core::system {

/// Turns the names by which effects and textures know their files into full paths.
class KESTRANE_CORE_API IOHandler {
public:
    /// The full path of `name`, or an empty path when it is found nowhere.
    virtual boost::filesystem::path getResourceFullPath(std::string name) = 0;

    /// The data folders, in search order.
    virtual const std::vector<boost::filesystem::path>& getLocations() = 0;

    virtual void addLocation(boost::filesystem::path folder) = 0;
    virtual void removeLocation(boost::filesystem::path folder) = 0;

protected:
    ~IOHandler() = default;
};

} // namespace kestrane::core::system
