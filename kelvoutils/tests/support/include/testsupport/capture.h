#pragma once
// Captures what is written to a standard stream's file descriptor (stdout or
// stderr), including writes from C stdio and iostreams.

#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace testsupport {

class CaptureFd {
public:
    explicit CaptureFd(int fd) : m_fd(fd) {
        Flush();
        m_file = std::tmpfile();
        if (!m_file) throw std::runtime_error("tmpfile failed");
        m_saved = dup(m_fd);
        dup2(fileno(m_file), m_fd);
    }
    ~CaptureFd() { Restore(); if (m_file) std::fclose(m_file); }
    CaptureFd(const CaptureFd&) = delete;
    CaptureFd& operator=(const CaptureFd&) = delete;

    // Stops capturing (idempotent) and returns everything written so far.
    std::string Text() {
        Restore();
        std::string out;
        std::fseek(m_file, 0, SEEK_SET);
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, m_file)) > 0) out.append(buf, n);
        return out;
    }

private:
    void Flush() {
        std::fflush(stdout);
        std::fflush(stderr);
        std::cout.flush();
        std::cerr.flush();
    }
    void Restore() {
        if (m_saved < 0) return;
        Flush();
        dup2(m_saved, m_fd);
        close(m_saved);
        m_saved = -1;
    }

    int m_fd;
    int m_saved = -1;
    std::FILE* m_file = nullptr;
};

struct CaptureStdout : CaptureFd { CaptureStdout() : CaptureFd(STDOUT_FILENO) {} };
struct CaptureStderr : CaptureFd { CaptureStderr() : CaptureFd(STDERR_FILENO) {} };

}  // namespace testsupport
