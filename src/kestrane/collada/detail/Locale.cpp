#include <kestrane/collada/detail/Locale.h>

#include <clocale>
#include <mutex>

namespace kestrane::collada {

namespace {

std::string switchLocale(const std::string& name) {
    static std::mutex mutex;
    const std::lock_guard lock(mutex);
    std::string previous = std::setlocale(LC_ALL, nullptr);
    if (previous != name)
        std::setlocale(LC_ALL, name.c_str());
    return previous;
}

} // namespace

std::string switchToCLocale() {
    return switchLocale("C");
}

ScopedCLocale::ScopedCLocale() : previous_(switchToCLocale()) {}

ScopedCLocale::~ScopedCLocale() {
    switchLocale(previous_);
}

} // namespace kestrane::collada
