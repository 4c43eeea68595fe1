#pragma once

#include <kestrane/core/system/IOHandler.h>

namespace kestrane::core::system {

/// Finds files in an ordered list of data folders.
///
/// The list starts with the "kestrane/Data" folders that exist under the XDG data directories.
/// Any number of threads may look files up, as long as none changes the list.
class KESTRANE_CORE_API FileSystemIO : public IOHandler {
public:
    /// The default folders, then "Data" in the initial working directory.
    FileSystemIO();

    /// The default folders, then `folder`. A relative one is replaced by "Data" as above.
    explicit FileSystemIO(boost::filesystem::path folder);
    explicit FileSystemIO(std::string folder);

    virtual ~FileSystemIO();

    /// An absolute name as it is; otherwise its path in the first folder that has it, if any.
    boost::filesystem::path getResourceFullPath(std::string name) override;

    const std::vector<boost::filesystem::path>& getLocations() override;

    /// Appends `folder`, provided that it is absolute and exists.
    void addLocation(boost::filesystem::path folder) override;

    /// Removes every entry that equals `folder`.
    void removeLocation(boost::filesystem::path folder) override;

protected:
    void loadDefaultLocations();

    /// Like getResourceFullPath(), but later folders win and a name not found stays as it is.
    boost::filesystem::path assembleFullPath(std::string name);

    std::vector<boost::filesystem::path> locations;
};

} // namespace kestrane::core::system
