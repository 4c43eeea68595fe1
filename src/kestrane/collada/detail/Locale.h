#pragma once

#include <string>

namespace kestrane::collada {

/// Switches the whole process to the "C" locale, and returns the name of the locale it had.
std::string switchToCLocale();

/// Keeps the process in the "C" locale for as long as it lives.
class ScopedCLocale {
public:
    ScopedCLocale();
    ~ScopedCLocale();

    ScopedCLocale(const ScopedCLocale&) = delete;
    ScopedCLocale& operator=(const ScopedCLocale&) = delete;

private:
    std::string previous_;
};

} // namespace kestrane::collada
