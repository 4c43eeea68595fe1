#include <kestrane/core/logger/BasicRawDecorator.h>
#include <kestrane/core/logger/FileWriterFactory.h>
#include <kestrane/core/logger/LoggerSetUp.h>
#include <kestrane/core/logger/RawDecorator.h>

#include <support/LogTail.h>
#include <support/TemporaryFolder.h>

#include <boost/filesystem/operations.hpp>
#include <boost/make_shared.hpp>
#include <gmock/gmock.h>

#include <future>
#include <iostream>
#include <sstream>

namespace kestrane::core::logger {
namespace {

namespace fs = boost::filesystem;
using testing::MatchesRegex;

/// Notes each call in a journal that several writers share.
class JournalWriter final : public IWriter {
public:
    JournalWriter(std::string name, std::string& journal)
        : name_(std::move(name)), journal_(journal) {}

    void write(std::string message) override { journal_ += name_ + ":" + message; }
    void flush() override { journal_ += ";"; }
    bool setDecorator(boost::shared_ptr<IDecorator>) override { return false; }

private:
    std::string name_;
    std::string& journal_;
};

class Logging : public testing::Test {
protected:
    void add(const std::string& name) {
        logger.addWriter(boost::make_shared<JournalWriter>(name, journal));
    }

    std::string journal;
    Logger logger;
};

TEST_F(Logging, FlushesEachInsertionToTheLatestWriterFirst) {
    add("a");
    add("b");
    logger << "x" << 1.5;
    EXPECT_EQ(journal, "b:x;a:x;b:1.5;a:1.5;");
}

TEST_F(Logging, KeepsOneWriterWhenNotAdditive) {
    add("a");
    logger.setAdditive(false);
    add("b");
    EXPECT_FALSE(logger.addWriter(nullptr));
    logger.logFromLua("x");
    EXPECT_EQ(journal, "b:x;");
}

TEST_F(Logging, NeedsBothSwitches) {
    add("a");
    Logger::setGlobalActive(false);
    (logger << "global").log("global");
    Logger::setGlobalActive(true);
    logger.setActive(false);
    (logger << "own").log("own");
    logger.setActive(true);
    logger << "on";
    EXPECT_EQ(journal, ";;a:on;");
}

TEST(LoggerDeathTest, LosesNoLineWhenTheProcessStopsAbruptly) {
    const test::LogTail file("Abort.log");
    const auto logAndAbort = [] {
        Logger logger;
        setUpLogger(logger, {"Abort.log", Stamp::everyMessage, Output::fileAndConsole});
        logger << "[INFO] last words";
        std::abort();
    };
    EXPECT_DEATH(logAndAbort(), "[0-9]+ : \\[INFO\\] last words\n");
    EXPECT_TRUE(file.shows(" : [INFO] last words\n"));
}

TEST(BasicRawDecorator, StampsOnlyAfterAMessageWithALineEnd) {
    BasicRawDecorator decorator;
    EXPECT_THAT(decorator.decorate("a"), MatchesRegex("[0-9]{10} : a"));
    EXPECT_EQ(decorator.decorate("b\nc"), "b\nc");
    EXPECT_THAT(decorator.decorate("d"), MatchesRegex("[0-9]{10} : d"));
}

TEST(LoggerSetUp, StampsTheFileAsAskedAndTheConsoleByTheLine) {
    const test::LogTail file("SetUp.log");
    Logger logger;
    setUpLogger(logger, {"SetUp.log", Stamp::lineStarts, Output::fileAndConsole});
    testing::internal::CaptureStderr();
    logger << "a"
           << "b";
    EXPECT_THAT(testing::internal::GetCapturedStderr(), MatchesRegex("[0-9]+ : a\n[0-9]+ : b\n"));
    EXPECT_THAT(file.text(), MatchesRegex("[0-9]+ : ab"));
}

/// Holds what a host's console is given until it is flushed.
class HeldConsole : public std::stringbuf {
public:
    std::string flushed;

protected:
    int sync() override {
        flushed = str();
        return 0;
    }
};

TEST(ConsoleWriter, FlushesEachMessageWhetherOrNotTheStreamFlushesEachInsertion) {
    HeldConsole console;
    std::streambuf* const previous = std::cerr.rdbuf(&console);
    const std::ios_base::fmtflags flags = std::cerr.flags();
    Logger logger;
    logger.addConsoleWriter();
    logger << "a";
    const std::string afterFirst = console.flushed;
    std::cerr.unsetf(std::ios_base::unitbuf);
    logger << "b";
    std::cerr.flags(flags);
    std::cerr.rdbuf(previous);
    EXPECT_THAT(afterFirst, MatchesRegex("[0-9]+ : a\n"));
    EXPECT_THAT(console.flushed, MatchesRegex("[0-9]+ : a\n[0-9]+ : b\n"));
}

TEST(FileWriter, KeepsTheMessagesOfLoggersOnSeveralThreadsWhole) {
    const test::LogTail file("Shared.log");
    const auto writer = FileWriterFactory::getInstance()->getFileWriter("Shared.log");
    EXPECT_TRUE(writer->setDecorator(boost::make_shared<RawDecorator>()));
    EXPECT_FALSE(writer->setDecorator(nullptr));

    const auto write = [] {
        Logger logger;
        logger.addFileWriter("Shared.log");
        for (int i = 0; i < 500; ++i)
            logger << "message\n";
    };
    auto other = std::async(std::launch::async, write);
    write();
    other.wait();

    std::string expected;
    for (int i = 0; i < 1000; ++i)
        expected += "message\n";
    EXPECT_TRUE(file.text() == expected);
}

/// Starts in w/a/b among `files`, logs twice, and tells whether `expected` got both messages.
bool logsTo(const std::vector<std::string>& files, const std::string& expected) {
    const test::TemporaryFolder root;
    root.write("w/a/b/file", "");
    for (const std::string& file : files)
        root.write(file, "");
    fs::current_path(root / "w/a/b");
    FileWriter().write("one");
    FileWriter().write("two");
    return testing::Value(test::contentsOf(root / expected),
                          MatchesRegex("[0-9]+ : one\n[0-9]+ : two\n"));
}

TEST(FileWriterDeathTest, AppendsInTheNearestLogsFolder) {
    // The initial working directory is recorded once, so each case needs a process of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        std::vector<std::string> files;
        std::string expected;
    } cases[] = {{{"w/a/b/logs/x", "w/a/logs/x"}, "w/a/b/logs/core.log"},
                 {{"w/a/logs/x", "w/src/x"}, "w/a/logs/core.log"},
                 {{"w/a/src/x", "w/logs/x"}, "w/a/logs/core.log"}};
    for (const auto& [files, expected] : cases)
        EXPECT_EXIT(std::_Exit(!logsTo(files, expected)), testing::ExitedWithCode(0), "")
            << files[0];
}

} // namespace
} // namespace kestrane::core::logger
