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
#include <vector>

namespace {

constexpr const char* Unsupported = "unsupported";

// Refused.Call fails as it says; everything else runs.
bool Refuse(const TRefusedCall& Refused) {
#if defined(__x86_64__)
    std::vector<sock_filter> program = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 0, 0), // on to the call, else allowed
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(Refused.Call), 0, 0), // else allowed
    };
    if (Refused.Flag != 0) {
        program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])));
        program.push_back(BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, Refused.Flag, 0, 0)); // else allowed
    }
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | static_cast<unsigned>(Refused.Error)));
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    // Every test that does not hold jumps to the last statement.
    const size_t allowed = program.size() - 1;
    for (size_t i = 0; i < program.size(); ++i)
        if (BPF_CLASS(program[i].code) == BPF_JMP) program[i].jf = static_cast<unsigned char>(allowed - i - 1);
    const sock_fprog filter = {static_cast<unsigned short>(program.size()), program.data()};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
#else
    (void)Refused;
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

std::string RunWhereCallFails(const TRefusedCall& Refused, const std::function<std::string()>& Work) {
    // A lock another thread holds as the child is made stays held there for ever.
    if (Threads() != 1) return ThreadedText;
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
        if (Refuse(Refused)) {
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

std::string RunWhereNoFolderOpens(const std::function<std::string()>& Work) {
    return RunWhereCallFails({__NR_openat, EIO, O_DIRECTORY}, Work);
}
