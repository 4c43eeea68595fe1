#include <kestrane/core/logger/FileWriter.h>

#include <kestrane/core/logger/BasicDecorator.h>

#include <boost/filesystem/operations.hpp>
#include <boost/make_shared.hpp>

namespace kestrane::core::logger {

namespace fs = boost::filesystem;

FileWriter::FileWriter() : FileWriter("core.log") {}

FileWriter::FileWriter(std::string fileName)
    : decorator_(boost::make_shared<BasicDecorator>()),
      filePath_(findLogsPath(fs::initial_path()) / fileName),
      stream_(filePath_.c_str(), std::ios::out | std::ios::app) {}

FileWriter::~FileWriter() = default;

void FileWriter::write(std::string message) {
    const std::lock_guard lock(mutex_);
    stream_ << decorator_->decorate(std::move(message));
}

void FileWriter::flush() {
    const std::lock_guard lock(mutex_);
    stream_.flush();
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
