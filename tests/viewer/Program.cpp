#include "Program.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <system_error>

namespace kestrane::test {

Program::Program(const std::vector<std::string>& command) {
    std::vector<char*> arguments{const_cast<char*>("env")};
    for (const std::string& word : command)
        arguments.push_back(const_cast<char*>(word.c_str()));
    arguments.push_back(nullptr);

    posix_spawn_file_actions_t setUp;
    posix_spawn_file_actions_init(&setUp);
    posix_spawn_file_actions_addchdir_np(&setUp, folder_.path().c_str());
    posix_spawn_file_actions_addopen(&setUp, STDOUT_FILENO, "output", O_WRONLY | O_CREAT, 0600);
    posix_spawn_file_actions_addopen(&setUp, STDERR_FILENO, "errors", O_WRONLY | O_CREAT, 0600);
    const int error = posix_spawnp(&process_, "env", &setUp, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&setUp);
    if (error)
        throw std::system_error(error, std::generic_category(), "cannot start a program");
}

Program::~Program() {
    if (process_)
        kill(process_, SIGTERM);
    wait();
}

int Program::wait() {
    if (process_)
        waitpid(process_, &status_, 0);
    process_ = 0;
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}

} // namespace kestrane::test
