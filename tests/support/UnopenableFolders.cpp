// The child reports through a pipe and ends by _exit, so nothing of the
// parent's (the test framework's state, buffered output) runs twice. Only a
// process without threads forks: Qt's windows bring threads, so only the
// data layer's tests can run here.
#include "tests/support/UnopenableFolders.h"

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <exception>
#include <filesystem>
#include <iterator>

namespace {

constexpr const char* Unsupported = "unsupported";

// openat with O_DIRECTORY in its flags fails with EIO; everything else runs.
bool RefuseFolderOpens() {
#if defined(__x86_64__)
    sock_filter program[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, O_DIRECTORY, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EIO),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog filter = {static_cast<unsigned short>(std::size(program)), program};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
#else
    return false;
#endif
}

size_t Threads() {
    std::error_code error;
    const std::filesystem::directory_iterator tasks("/proc/self/task", error);
    return error ? 0 : size_t(std::distance(begin(tasks), end(tasks)));
}

void WriteAll(int Handle, const std::string& Text) {
    for (size_t done = 0; done < Text.size();) {
        const ssize_t n = ::write(Handle, Text.data() + done, Text.size() - done);
        if (n <= 0 && errno != EINTR) return;
        if (n > 0) done += size_t(n);
    }
}

} // namespace

std::string RunWhereNoFolderOpens(const std::function<std::string()>& Work) {
    // A lock another thread holds as the child is made stays held there for ever.
    if (Threads() != 1) return "a process with threads of its own cannot fork safely";
    int ends[2];
    if (::pipe(ends) != 0) return Unsupported;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        return Unsupported;
    }
    if (child == 0) {
        ::close(ends[0]);
        std::string told = Unsupported;
        if (RefuseFolderOpens()) {
            try {
                told = Work();
            } catch (const std::exception& failure) {
                told = std::string("raised: ") + failure.what();
            }
        }
        WriteAll(ends[1], told);
        ::_exit(0);
    }
    ::close(ends[1]);
    std::string told;
    char buffer[4096];
    for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) != 0;)
        if (n > 0)
            told.append(buffer, size_t(n));
        else if (errno != EINTR)
            break;
    ::close(ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? told : "the child died";
}
