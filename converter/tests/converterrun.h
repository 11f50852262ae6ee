#pragma once
// Runs converter code in a forked child, so roads that end the process can be
// tested: standard output and error are captured, standard input is closed
// or empty, and the child is killed if it runs for more than 30 seconds.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "maya/mayainstallation.h"
#include "win32/registry.h"

struct ChildResult {
    int status = -1;  // exit status, -1 when the child did not exit normally
    std::string out;
    std::string err;
};

enum class Stdin { Closed, Empty };

inline std::string ReadAll(std::FILE* file) {
    std::string text;
    std::rewind(file);
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
    return text;
}

// body runs in the child with the registry reduced to its registered defaults;
// its return value is the exit status.
template <class Body>
ChildResult RunInChild(Body body, Stdin input = Stdin::Empty) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        alarm(30);
        if (input == Stdin::Closed) {
            close(STDIN_FILENO);
        } else {
            const int null = open("/dev/null", O_RDONLY);
            dup2(null, STDIN_FILENO);
            close(null);
        }
        dup2(fileno(out), STDOUT_FILENO);
        dup2(fileno(err), STDERR_FILENO);
        win32::SetRegistryFile("/nonexistent/registry.reg");
        const int status = body();
        std::fflush(nullptr);
        std::exit(status);
    }
    ChildResult result;
    int raw = 0;
    if (pid > 0 && waitpid(pid, &raw, 0) == pid && WIFEXITED(raw)) result.status = WEXITSTATUS(raw);
    result.out = ReadAll(out);
    result.err = ReadAll(err);
    std::fclose(out);
    std::fclose(err);
    return result;
}
