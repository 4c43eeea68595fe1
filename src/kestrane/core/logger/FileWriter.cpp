#include <kestrane/core/logger/FileWriter.h>

#include <kestrane/core/logger/BasicDecorator.h>

#include <boost/filesystem/operations.hpp>
#include <boost/make_shared.hpp>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace kestrane::core::logger {

namespace fs = boost::filesystem;

FileWriter::FileWriter() : FileWriter("core.log") {}

FileWriter::FileWriter(std::string fileName)
    : decorator_(boost::make_shared<BasicDecorator>()),
      filePath_(findLogsPath(fs::initial_path()) / fileName),
      file_(::open(filePath_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666)) {}

FileWriter::~FileWriter() {
    if (file_ >= 0)
        ::close(file_);
}

void FileWriter::write(std::string message) {
    const std::lock_guard lock(mutex_);
    const std::string text = decorator_->decorate(std::move(message));
    if (file_ < 0)
        return;
    // A write to a file that is not full takes all of it; the loop is for what is not a file.
    for (std::size_t written = 0; written < text.size();) {
        const ssize_t result = ::write(file_, text.data() + written, text.size() - written);
        if (result < 0 && errno == EINTR)
            continue;
        if (result <= 0)
            return;
        written += static_cast<std::size_t>(result);
    }
}

void FileWriter::flush() {
    // write() keeps nothing back.
}

bool FileWriter::setDecorator(boost::shared_ptr<IDecorator> decorator) {
    if (!decorator)
        return false;
    const std::lock_guard lock(mutex_);
    decorator_.swap(decorator);
    return true;
}

fs::path FileWriter::getLogsPath() const {
    return filePath_;
}

fs::path FileWriter::findLogsPath(fs::path start) {
    const auto hasEntry = [](const fs::path& path) { return fs::exists(fs::symlink_status(path)); };

    for (fs::path folder = std::move(start); folder != folder.root_path();
         folder = folder.parent_path()) {
        const fs::path logs = folder / "logs";
        if (hasEntry(logs))
            return logs;
        if (hasEntry(folder / "src")) {
            fs::create_directory(logs);
            return logs;
        }
    }
    return fs::initial_path();
}

} // namespace kestrane::core::logger
