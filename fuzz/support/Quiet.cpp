#include <support/Quiet.h>

#include <kestrane/core/logger/Logger.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <streambuf>

namespace kestrane::fuzz {

namespace {

/// Takes whatever it is given, and keeps none of it.
class NullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

} // namespace

void quieten() {
    static std::once_flag once;
    std::call_once(once, [] {
        // The console streams are flushed as the process ends, after the statics are gone.
        static auto* const nowhere = new NullBuffer;
        core::logger::Logger::setGlobalActive(false);
        std::cout.rdbuf(nowhere);
        std::cerr.rdbuf(nowhere);
        std::clog.rdbuf(nowhere);
    });
}

void fail(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
}

} // namespace kestrane::fuzz
