#pragma once

#include <boost/filesystem/path.hpp>

#include <string>
#include <vector>

namespace kestrane::collada::io {

/// Replaces a set of files all together or not at all.
///
/// The new contents are written beside the files that they replace. Unless commit() succeeds,
/// destruction leaves the file system as it was.
class FileReplacement {
public:
    FileReplacement();
    ~FileReplacement();

    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    /// Makes sure that `folder` exists, without making its parents. Throws filesystem_error.
    void requireFolder(const boost::filesystem::path& folder);

    /// The name under which to write the new contents of `file`. A link to a file stays a link.
    boost::filesystem::path stage(const boost::filesystem::path& file);

    /// Puts the staged files in place, in the order in which they were staged. False when one of
    /// them would replace anything but a file that may be written, or cannot be moved.
    bool commit();

private:
    struct Entry {
        boost::filesystem::path target;
        boost::filesystem::path staged;
        boost::filesystem::path backup;
        bool backedUp = false;
        bool installed = false;
    };

    static bool install(Entry& entry);
    void rollBack();

    std::string tag_;
    std::vector<Entry> entries_;
    std::vector<boost::filesystem::path> newFolders_;
};

} // namespace kestrane::collada::io
