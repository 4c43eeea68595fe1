#pragma once

#include <string>

namespace kestrane::fuzz {

/// Keeps the output of a fuzzer to its findings: switches every logger off, and sends the console
/// streams nowhere. Call it before the first input; later calls do nothing.
void quieten();

/// Reports a finding that is no crash, such as a document that does not come back as it was saved,
/// and aborts so that the fuzzer keeps the input.
[[noreturn]] void fail(const std::string& what);

} // namespace kestrane::fuzz
