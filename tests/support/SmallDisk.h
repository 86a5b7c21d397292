// A small file system of its own (a tmpfs) mounted on a folder for one test,
// to show what a full disk does. Mounting takes root's rights; where they
// are missing a test skips on Mounted() false.
#pragma once

#include <cstdint>
#include <string>

class TSmallDisk {
public:
    // Makes Folder when it is missing. Files counts the files and folders
    // it holds (0: as many as its bytes allow); a disk that counts them can
    // be filled so that no folder can be made either.
    TSmallDisk(std::string Folder, uint64_t Bytes, uint64_t Files = 0);
    ~TSmallDisk();
    TSmallDisk(const TSmallDisk&) = delete;
    TSmallDisk& operator=(const TSmallDisk&) = delete;

    bool Mounted() const { return FMounted; }
    // Fills what is left with a file in the folder, and, where it counts
    // its files, the files left with empty ones.
    void Fill() const;
    // Takes the files left with empty ones, its bytes left free (a file
    // system out of inodes).
    void UseUpFiles() const;

private:
    std::string FFolder;
    bool FCountsFiles = false;
    bool FMounted = false;
};
