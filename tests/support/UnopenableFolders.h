// A disk that refuses some system calls, for one piece of work: the work
// runs in a child process of its own in which one call fails with a given
// errno, through a seccomp filter. Refusing the opens of folders as such
// (O_DIRECTORY), SQLite works on, as it opens its files, and the folders it
// syncs, without that flag; what syncs a folder by itself fails, as when the
// disk refuses the folder. Refusing the opens that create (O_CREAT), the
// databases open and read, but no journal can be made.
#pragma once

#include <functional>
#include <string>

// The system call Call (__NR_openat, __NR_fdatasync) fails with Error;
// with a Flag, only where its third argument, openat's flags, holds it.
struct TRefusedCall {
    long Call;
    int Error;
    unsigned Flag = 0;
};

// Runs Work in such a child and answers the text it returned, "raised: "
// and the message of an exception it raised, "unsupported" where the
// kernel sets no such filter, or ThreadedText where the calling process
// runs a thread besides its own (a window's did, earlier in the program): a
// test then skips, as it does not when CTest runs it alone.
inline constexpr const char* ThreadedText = "a process with threads of its own cannot fork safely";
std::string RunWhereCallFails(const TRefusedCall& Refused, const std::function<std::string()>& Work);
// RunWhereCallFails for every open of a folder, with EIO.
std::string RunWhereNoFolderOpens(const std::function<std::string()>& Work);
