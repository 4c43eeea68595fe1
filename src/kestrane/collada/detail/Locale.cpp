#include <kestrane/collada/detail/Locale.h>

#include <clocale>
#include <mutex>

namespace kestrane::collada {

namespace {

/// The scopes that hold the process in "C" at present, and the locale that the first of them found.
/// The last to end restores that one, so that scopes on several threads do not take each other's
/// "C" for the locale to go back to.
struct Scopes {
    std::mutex mutex;
    int open = 0;
    std::string found;
};

Scopes& scopes() {
    static Scopes all;
    return all;
}

/// Switches to `name` and returns the locale it had. The caller holds the scopes' mutex.
std::string switchLocale(const std::string& name) {
    std::string previous = std::setlocale(LC_ALL, nullptr);
    if (previous != name)
        std::setlocale(LC_ALL, name.c_str());
    return previous;
}

} // namespace

void switchToCLocale() {
    Scopes& all = scopes();
    const std::lock_guard lock(all.mutex);
    switchLocale("C");
    // The scopes open on other threads then end in "C" as well.
    if (all.open > 0)
        all.found = "C";
}

ScopedCLocale::ScopedCLocale() {
    Scopes& all = scopes();
    const std::lock_guard lock(all.mutex);
    const std::string previous = switchLocale("C");
    if (all.open++ == 0)
        all.found = previous;
}

ScopedCLocale::~ScopedCLocale() {
    Scopes& all = scopes();
    const std::lock_guard lock(all.mutex);
    if (--all.open == 0)
        switchLocale(all.found);
}

} // namespace kestrane::collada
