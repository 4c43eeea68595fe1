#pragma once

#include <string>

namespace kestrane::collada {

/// Switches the whole process to the "C" locale for good, also once the scopes open now end.
void switchToCLocale();

/// Keeps the process in the "C" locale for as long as it lives. Once the last of those that live
/// at the same time ends, the process goes back to the locale that the first of them found.
class ScopedCLocale {
public:
    ScopedCLocale();
    ~ScopedCLocale();

    ScopedCLocale(const ScopedCLocale&) = delete;
    ScopedCLocale& operator=(const ScopedCLocale&) = delete;
};

} // namespace kestrane::collada
