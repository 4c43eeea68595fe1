#pragma once

#include <support/TemporaryFolder.h>

#include <clocale>
#include <cstdlib>
#include <locale>
#include <optional>
#include <stdexcept>
#include <string>

namespace kestrane::test {

/// While it lives, the process's C and C++ locales are German ones, which write a decimal comma.
///
/// Debian has the definitions of locales but compiles none beyond C, so the first use compiles one
/// into a folder of its own.
class DecimalComma {
public:
    DecimalComma() {
        if (const char* path = std::getenv(searchPath))
            previousPath_ = path;
        setenv(searchPath, compiledLocales().path().c_str(), 1);
        previous_ = std::locale::global(std::locale(name));
    }

    ~DecimalComma() {
        std::locale::global(previous_);
        if (previousPath_)
            setenv(searchPath, previousPath_->c_str(), 1);
        else
            unsetenv(searchPath);
    }

    DecimalComma(const DecimalComma&) = delete;
    DecimalComma& operator=(const DecimalComma&) = delete;

private:
    static constexpr char name[] = "de_DE.UTF-8";
    static constexpr char searchPath[] = "LOCPATH";

    static const TemporaryFolder& compiledLocales() {
        static const TemporaryFolder folder;
        static const bool compiled =
            std::system(("localedef -i de_DE -f UTF-8 " + (folder / name).string() + " >/dev/null")
                            .c_str()) == 0;
        if (!compiled)
            throw std::runtime_error("localedef could not compile a German locale");
        return folder;
    }

    std::locale previous_;
    std::optional<std::string> previousPath_;
};

} // namespace kestrane::test
