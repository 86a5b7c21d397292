// A disk that refuses to open folders, for one piece of work: the work runs
// in a child process of its own in which every open of a folder as such
// (O_DIRECTORY) fails with EIO, through a seccomp filter. SQLite opens its
// files, and the folders it syncs, without that flag, so it works on; what
// syncs a folder by itself fails, as when the disk refuses the folder.
#pragma once

#include <functional>
#include <string>

// Runs Work in such a child and answers the text it returned, "raised: "
// and the message of an exception it raised, or "unsupported" where the
// kernel sets no such filter (a test then skips). The calling process must
// run no thread but its own.
std::string RunWhereNoFolderOpens(const std::function<std::string()>& Work);
