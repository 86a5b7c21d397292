// mount(2) and umount2(2) directly; detached on the way out, so a file left
// open cannot keep the test's scratch folder from going.
#include "tests/support/SmallDisk.h"

#include <sys/mount.h>

#include <filesystem>
#include <fstream>
#include <utility>

TSmallDisk::TSmallDisk(std::string Folder, uint64_t Bytes) : FFolder(std::move(Folder)) {
    std::error_code error;
    std::filesystem::create_directories(FFolder, error);
    FMounted = ::mount("tmpfs", FFolder.c_str(), "tmpfs", 0, ("size=" + std::to_string(Bytes)).c_str()) == 0;
}

TSmallDisk::~TSmallDisk() {
    if (FMounted) ::umount2(FFolder.c_str(), MNT_DETACH);
}

void TSmallDisk::Fill() const {
    std::ofstream filler(FFolder + "/filler", std::ios::binary);
    const std::string block(4096, 'f');
    while (filler.write(block.data(), std::streamsize(block.size())) && filler.flush()) {
    }
}
