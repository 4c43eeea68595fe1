#include <kestrane/collada/io/detail/FileReplacement.h>

#include <boost/filesystem/operations.hpp>

#include <fcntl.h>
#include <unistd.h>

namespace kestrane::collada::io {

namespace fs = boost::filesystem;
using boost::system::error_code;

namespace {

/// Some file systems report a full disk only now.
bool flushToDisk(const fs::path& file) {
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool flushed = ::fsync(descriptor) == 0;
    ::close(descriptor);
    return flushed;
}

} // namespace

FileReplacement::FileReplacement() : tag_(fs::unique_path(".%%%%%%%%%%%%-").string()) {}

FileReplacement::~FileReplacement() {
    rollBack();
}

void FileReplacement::requireFolder(const fs::path& folder) {
    if (!fs::is_directory(folder) && fs::create_directory(folder))
        newFolders_.push_back(folder);
}

fs::path FileReplacement::stage(const fs::path& file) {
    error_code error;
    fs::path target = fs::is_symlink(file, error) ? fs::canonical(file, error) : file;
    if (error)
        target = file;
    const std::string stem =
        (target.parent_path() / tag_).string() + std::to_string(entries_.size());
    entries_.push_back({target, stem + ".new", stem + ".old"});
    return entries_.back().staged;
}

bool FileReplacement::commit() {
    // The last file is the one that names the others. Waiting for each of thousands is too slow.
    if (!entries_.empty() && !flushToDisk(entries_.back().staged))
        return false;
    for (Entry& entry : entries_)
        if (!install(entry))
            return false;

    error_code ignored;
    for (const Entry& entry : entries_)
        if (entry.backedUp)
            fs::remove(entry.backup, ignored);
    entries_.clear();
    newFolders_.clear();
    return true;
}

bool FileReplacement::install(Entry& entry) {
    error_code error;
    if (const fs::file_status old = fs::status(entry.target, error); fs::exists(old)) {
        if (!fs::is_regular_file(old) || ::access(entry.target.c_str(), W_OK) != 0)
            return false;
        fs::permissions(entry.staged, old.permissions(), error);

        // With a second link, where the file system has them, the name is never without a file.
        fs::create_hard_link(entry.target, entry.backup, error);
        if (error)
            fs::rename(entry.target, entry.backup, error);
        if (error)
            return false;
        entry.backedUp = true;
    }
    fs::rename(entry.staged, entry.target, error);
    entry.installed = !error;
    return entry.installed;
}

void FileReplacement::rollBack() {
    error_code error;
    for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry) {
        fs::remove(entry->staged, error);
        if (entry->backedUp) {
            // Renaming one link of a file to another leaves both.
            fs::rename(entry->backup, entry->target, error);
            if (!error)
                fs::remove(entry->backup, error);
        } else if (entry->installed) {
            fs::remove(entry->target, error);
        }
    }
    for (const fs::path& folder : newFolders_)
        fs::remove(folder, error);
}

} // namespace kestrane::collada::io
