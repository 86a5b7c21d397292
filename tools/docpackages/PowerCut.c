/* powercut FOLDER: cuts the power of FOLDER's ext4 file system as a crash
 * would: what is not in its journal on the disk yet is lost, and the file
 * system takes no more writes until it is mounted again. */
#include <fcntl.h>
#include <linux/types.h>
#include <stdio.h>
#include <sys/ioctl.h>
#include <unistd.h>

#ifndef EXT4_IOC_SHUTDOWN
#define EXT4_IOC_SHUTDOWN _IOR('X', 125, __u32)
#endif
#ifndef EXT4_GOING_FLAGS_NOLOGFLUSH
#define EXT4_GOING_FLAGS_NOLOGFLUSH 0x2
#endif

int main(int argc, char** argv) {
    if (argc != 2) {
        fputs("usage: powercut FOLDER\n", stderr);
        return 2;
    }
    const int folder = open(argv[1], O_RDONLY | O_DIRECTORY);
    __u32 flags = EXT4_GOING_FLAGS_NOLOGFLUSH;
    if (folder < 0 || ioctl(folder, EXT4_IOC_SHUTDOWN, &flags) != 0) {
        perror(argv[1]);
        return 1;
    }
    close(folder);
    return 0;
}
