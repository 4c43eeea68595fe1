#include <kestrane/core/logger/LoggerSetUp.h>

#include <kestrane/core/logger/BasicDecorator.h>
#include <kestrane/core/logger/BasicRawDecorator.h>
#include <kestrane/core/logger/FileWriterFactory.h>

#include <boost/make_shared.hpp>

namespace kestrane::core::logger {

void setUpLogger(Logger& logger, const LogSettings& settings) {
    const auto file = FileWriterFactory::getInstance()->getFileWriter(settings.fileName);
    if (settings.stamp == Stamp::everyMessage)
        file->setDecorator(boost::make_shared<BasicDecorator>());
    else
        file->setDecorator(boost::make_shared<BasicRawDecorator>());

    logger.setAdditive(settings.output != Output::soleFile);
    logger.addWriter(file);
    if (settings.output == Output::fileAndConsole)
        logger.addConsoleWriter();
}

} // namespace kestrane::core::logger
