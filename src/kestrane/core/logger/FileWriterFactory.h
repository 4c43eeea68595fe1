#pragma once

#include <kestrane/core/logger/FileWriter.h>

#include <boost/shared_ptr.hpp>
#include <boost/thread/mutex.hpp>

#include <map>
#include <string>

namespace kestrane::core::logger {

/// Hands out the one writer of each log file. It and its writers last as long as the process.
class KESTRANE_CORE_API FileWriterFactory {
public:
    FileWriterFactory(const FileWriterFactory& other);
    FileWriterFactory& operator=(const FileWriterFactory& other);

    static FileWriterFactory* getInstance();

    /// The writer of `fileName`, made on the first request. Any thread.
    boost::shared_ptr<FileWriter> getFileWriter(std::string fileName);

protected:
    FileWriterFactory();

    static FileWriterFactory* instance;
    static boost::mutex monitorMutex;

private:
    std::map<std::string, boost::shared_ptr<FileWriter>> writersByName_;
};

} // namespace kestrane::core::logger
