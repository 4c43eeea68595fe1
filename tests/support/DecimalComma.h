#pragma once

#include <support/TemporaryFolder.h>

#include <clocale>
#include <cstdlib>
#include <locale>
#include <optional>
#include <stdexcept>
#include <string>

namespace kestrane::test {

/// While it lives, the process writes numbers with a decimal comma: its C locale is a German one,
/// and the global C++ locale has the same punctuation.
///
/// Debian has the definitions of locales but compiles none beyond C, so the first use compiles one
/// into a folder of its own.
class DecimalComma {
public:
    DecimalComma() : previousC_(std::setlocale(LC_ALL, nullptr)) {
        if (const char* path = std::getenv(searchPath))
            previousPath_ = path;
        setenv(searchPath, compiledLocales().path().c_str(), 1);
        // A C++ locale made by name would keep a little of glibc's memory for good.
        previous_ = std::locale::global(std::locale(std::locale::classic(), new Punctuation));
        if (!std::setlocale(LC_ALL, name))
            throw std::runtime_error(std::string("no locale ") + name);
    }

    ~DecimalComma() {
        std::locale::global(previous_);
        std::setlocale(LC_ALL, previousC_.c_str());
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

    struct Punctuation : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
        std::string do_grouping() const override { return "\3"; }
    };

    const std::string previousC_;
    std::locale previous_;
    std::optional<std::string> previousPath_;
};

} // namespace kestrane::test
