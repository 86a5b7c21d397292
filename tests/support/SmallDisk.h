// A small file system of its own (a tmpfs) mounted on a folder for one test,
// to show what a full disk does. Mounting takes root's rights; where they
// are missing a test skips on Mounted() false.
#pragma once

#include <cstdint>
#include <string>

class TSmallDisk {
public:
    // Makes Folder when it is missing.
    TSmallDisk(std::string Folder, uint64_t Bytes);
    ~TSmallDisk();
    TSmallDisk(const TSmallDisk&) = delete;
    TSmallDisk& operator=(const TSmallDisk&) = delete;

    bool Mounted() const { return FMounted; }
    // Fills what is left with a file in the folder.
    void Fill() const;

private:
    std::string FFolder;
    bool FMounted = false;
};
