#pragma once

#include <kestrane/core/system/IOHandler.h>

namespace kestrane::core::system {

/// A handler without a store behind it: it has no locations and finds nothing.
class KESTRANE_CORE_API DataBaseIO : public IOHandler {
public:
    virtual ~DataBaseIO();

    boost::filesystem::path getResourceFullPath(std::string name) override;
    const std::vector<boost::filesystem::path>& getLocations() override;
    void addLocation(boost::filesystem::path folder) override;
    void removeLocation(boost::filesystem::path folder) override;

protected:
    std::vector<boost::filesystem::path> locations;
};

} // namespace kestrane::core::system
