// The file system as every connection sees it: the system's own VFS, with
// the errno of the first file operation that fails noted. SQLite keeps the
// errno of the moment it reports the error (sqlite3_system_errno), by when
// the rollback after a failed sync has put another one there, and a file it
// could not make it tries to open as it is, which fails for want of the
// file; what failed first tells the cause.
#include "platform/data/private/SqliteDatabase.h"

#include <cerrno>

namespace {

thread_local int FirstErrno = 0;

// A result that is the disk's failure notes errno, unless one is noted. A
// short read is none: SQLite reads past a file's end on purpose.
int Noted(int Result) {
    const int primary = Result & 0xFF;
    if (FirstErrno == 0 && Result != SQLITE_IOERR_SHORT_READ &&
        (primary == SQLITE_IOERR || primary == SQLITE_FULL || primary == SQLITE_CANTOPEN))
        FirstErrno = errno;
    return Result;
}

sqlite3_vfs* SystemVfs() {
    static sqlite3_vfs* const system = sqlite3_vfs_find(nullptr);
    return system;
}

// The errno of the first open that failed since it was cleared.
thread_local int OpenErrno = 0;
using TSystemOpen = int (*)(const char*, int, int);
TSystemOpen SystemOpen = nullptr;

int NotingOpen(const char* Name, int Flags, int Mode) {
    const int handle = SystemOpen(Name, Flags, Mode);
    if (handle < 0 && OpenErrno == 0) OpenErrno = errno;
    return handle;
}

// The system's file lies right behind it; its methods are those of the
// system's file, of the same version, each passing the call on.
struct TNotingFile {
    sqlite3_file Base;
    sqlite3_file* Real;
    sqlite3_io_methods Methods;
};

sqlite3_file* RealOf(sqlite3_file* File) {
    return reinterpret_cast<TNotingFile*>(File)->Real;
}

const sqlite3_io_methods* RealMethods(sqlite3_file* File) {
    return RealOf(File)->pMethods;
}

const sqlite3_io_methods NotingMethods = {
    3,
    [](sqlite3_file* File) { return Noted(RealMethods(File)->xClose(RealOf(File))); },
    [](sqlite3_file* File, void* Buffer, int Amount, sqlite3_int64 Offset) {
        return Noted(RealMethods(File)->xRead(RealOf(File), Buffer, Amount, Offset));
    },
    [](sqlite3_file* File, const void* Buffer, int Amount, sqlite3_int64 Offset) {
        return Noted(RealMethods(File)->xWrite(RealOf(File), Buffer, Amount, Offset));
    },
    [](sqlite3_file* File, sqlite3_int64 Size) { return Noted(RealMethods(File)->xTruncate(RealOf(File), Size)); },
    [](sqlite3_file* File, int Flags) { return Noted(RealMethods(File)->xSync(RealOf(File), Flags)); },
    [](sqlite3_file* File, sqlite3_int64* Size) { return Noted(RealMethods(File)->xFileSize(RealOf(File), Size)); },
    [](sqlite3_file* File, int Level) { return Noted(RealMethods(File)->xLock(RealOf(File), Level)); },
    [](sqlite3_file* File, int Level) { return Noted(RealMethods(File)->xUnlock(RealOf(File), Level)); },
    [](sqlite3_file* File, int* Reserved) {
        return Noted(RealMethods(File)->xCheckReservedLock(RealOf(File), Reserved));
    },
    [](sqlite3_file* File, int Operation, void* Argument) {
        return RealMethods(File)->xFileControl(RealOf(File), Operation, Argument);
    },
    [](sqlite3_file* File) { return RealMethods(File)->xSectorSize(RealOf(File)); },
    [](sqlite3_file* File) { return RealMethods(File)->xDeviceCharacteristics(RealOf(File)); },
    [](sqlite3_file* File, int Page, int PageSize, int Extend, void volatile** Mapped) {
        return Noted(RealMethods(File)->xShmMap(RealOf(File), Page, PageSize, Extend, Mapped));
    },
    [](sqlite3_file* File, int Offset, int Count, int Flags) {
        return RealMethods(File)->xShmLock(RealOf(File), Offset, Count, Flags);
    },
    [](sqlite3_file* File) { RealMethods(File)->xShmBarrier(RealOf(File)); },
    [](sqlite3_file* File, int Delete) { return RealMethods(File)->xShmUnmap(RealOf(File), Delete); },
    [](sqlite3_file* File, sqlite3_int64 Offset, int Amount, void** Mapped) {
        return RealMethods(File)->xFetch(RealOf(File), Offset, Amount, Mapped);
    },
    [](sqlite3_file* File, sqlite3_int64 Offset, void* Mapped) {
        return RealMethods(File)->xUnfetch(RealOf(File), Offset, Mapped);
    },
};

int Open(sqlite3_vfs*, sqlite3_filename Name, sqlite3_file* File, int Flags, int* OutFlags) {
    auto* noting = reinterpret_cast<TNotingFile*>(File);
    noting->Real = reinterpret_cast<sqlite3_file*>(noting + 1);
    OpenErrno = 0;
    const int result = SystemVfs()->xOpen(SystemVfs(), Name, noting->Real, Flags, OutFlags);
    if (OpenErrno != 0) errno = OpenErrno;
    Noted(result);
    // A file whose methods are set is closed even where the open failed.
    File->pMethods = nullptr;
    if (const sqlite3_io_methods* real = noting->Real->pMethods) {
        noting->Methods = NotingMethods;
        noting->Methods.iVersion = real->iVersion < 3 ? real->iVersion : 3;
        File->pMethods = &noting->Methods;
    }
    return result;
}

int Delete(sqlite3_vfs*, const char* Name, int SyncFolder) {
    return Noted(SystemVfs()->xDelete(SystemVfs(), Name, SyncFolder));
}

// The system's VFS in all else: its other operations read nothing of it
// that this one does not hold alike.
sqlite3_vfs MakeNotingVfs() {
    sqlite3_vfs vfs = *SystemVfs();
    vfs.pNext = nullptr;
    vfs.zName = "corvanta-noting";
    vfs.szOsFile = int(sizeof(TNotingFile)) + SystemVfs()->szOsFile;
    vfs.xOpen = Open;
    vfs.xDelete = Delete;
    return vfs;
}

// The system's VFS opens its files through NotingOpen from here on.
bool NoteOpens() {
    sqlite3_vfs* system = SystemVfs();
    if (system->iVersion < 3 || !system->xGetSystemCall) return false;
    SystemOpen = reinterpret_cast<TSystemOpen>(system->xGetSystemCall(system, "open"));
    return SystemOpen &&
           system->xSetSystemCall(system, "open", reinterpret_cast<sqlite3_syscall_ptr>(NotingOpen)) == SQLITE_OK;
}

} // namespace

const char* FailureNotingVfs() {
    static sqlite3_vfs vfs = MakeNotingVfs();
    static const bool registered = NoteOpens() && sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
    return registered ? vfs.zName : nullptr;
}

int FirstFailedFileErrno() {
    return FirstErrno;
}

void ForgetFailedFileErrno() {
    FirstErrno = 0;
}
