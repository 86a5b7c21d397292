// mount(2) and umount2(2) directly; detached on the way out, so a file left
// open cannot keep the test's scratch folder from going.
#include "tests/support/SmallDisk.h"

#include <sys/mount.h>

#include <filesystem>
#include <fstream>
#include <utility>

TSmallDisk::TSmallDisk(std::string Folder, uint64_t Bytes, uint64_t Files)
    : FFolder(std::move(Folder)), FCountsFiles(Files > 0) {
    std::error_code error;
    std::filesystem::create_directories(FFolder, error);
    std::string options = "size=" + std::to_string(Bytes);
    if (FCountsFiles) options += ",nr_inodes=" + std::to_string(Files);
    FMounted = ::mount("tmpfs", FFolder.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

TSmallDisk::~TSmallDisk() {
    if (FMounted) ::umount2(FFolder.c_str(), MNT_DETACH);
}

void TSmallDisk::Fill() const {
    std::ofstream filler(FFolder + "/filler", std::ios::binary);
    const std::string block(4096, 'f');
    while (filler.write(block.data(), std::streamsize(block.size())) && filler.flush()) {
    }
    UseUpFiles();
}

void TSmallDisk::UseUpFiles() const {
    // A folder takes no bytes of a tmpfs, only one of its files.
    for (int i = 0; FCountsFiles && std::ofstream(FFolder + "/filler" + std::to_string(i)); ++i) {
    }
}
