#include <kestrane/core/logger/FileWriterFactory.h>

#include <boost/make_shared.hpp>

#include <mutex>

namespace kestrane::core::logger {

FileWriterFactory* FileWriterFactory::instance = nullptr;
boost::mutex FileWriterFactory::monitorMutex;

FileWriterFactory::FileWriterFactory() = default;

FileWriterFactory::FileWriterFactory(const FileWriterFactory& other) {
    *this = other;
}

FileWriterFactory& FileWriterFactory::operator=(const FileWriterFactory& other) {
    const std::lock_guard lock(monitorMutex);
    writersByName_ = other.writersByName_;
    return *this;
}

FileWriterFactory* FileWriterFactory::getInstance() {
    const std::lock_guard lock(monitorMutex);
    // Never destroyed, so that static objects of a host can log until the very end.
    if (!instance)
        instance = new FileWriterFactory;
    return instance;
}

boost::shared_ptr<FileWriter> FileWriterFactory::getFileWriter(std::string fileName) {
    const std::lock_guard lock(monitorMutex);
    boost::shared_ptr<FileWriter>& writer = writersByName_[fileName];
    if (!writer)
        writer = boost::make_shared<FileWriter>(std::move(fileName));
    return writer;
}

} // namespace kestrane::core::logger
