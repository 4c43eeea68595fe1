#pragma once

#include <support/TemporaryFolder.h>

#include <sys/types.h>

#include <string>
#include <vector>

namespace kestrane::test {

/// Another program, which runs in an empty folder of its own and does not outlive this object.
class Program {
public:
    /// The command may start with settings for its environment, as `env` takes them.
    explicit Program(const std::vector<std::string>& command);
    ~Program();

    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    /// Waits for the end. The exit status, or -1 after a signal.
    int wait();

    /// What it has written so far.
    std::string output() const { return contentsOf(folder_ / "output"); }
    std::string errors() const { return contentsOf(folder_ / "errors"); }

private:
    TemporaryFolder folder_;
    pid_t process_ = 0;
    int status_ = 0;
};

} // namespace kestrane::test
