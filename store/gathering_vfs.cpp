#include "store/gathering_vfs.h"

#include <sqlite3.h>

#include <cstring>

namespace {

// The size of one gathered write: the default file system writes at most 128 KiB less one byte
// in one call.
constexpr int kGatherBytes = 64 * 1024;

sqlite3_vfs* g_base = nullptr; // the default file system, which does the real work

// A database file: the default file system's file, which lives in the same allocation right
// after it, and the bytes written to it but not yet passed on.
struct GatheredFile {
    sqlite3_file file;
    sqlite3_file* real;
    char* buffer;
    sqlite3_int64 start; // the file offset of buffer[0]
    int used;
};

GatheredFile* gathered(sqlite3_file* file) {
    return reinterpret_cast<GatheredFile*>(file);
}

const sqlite3_io_methods* realMethods(GatheredFile* f) {
    return f->real->pMethods;
}

int flush(GatheredFile* f) {
    if (f->used == 0)
        return SQLITE_OK;
    const int rc = realMethods(f)->xWrite(f->real, f->buffer, f->used, f->start);
    f->used = 0;
    return rc;
}

int gatheredWrite(sqlite3_file* file, const void* data, int bytes, sqlite3_int64 offset) {
    GatheredFile* f = gathered(file);
    if (f->used > 0 && (offset != f->start + f->used || f->used + bytes > kGatherBytes)) {
        if (const int rc = flush(f); rc != SQLITE_OK)
            return rc;
    }
    if (bytes > kGatherBytes)
        return realMethods(f)->xWrite(f->real, data, bytes, offset);
    if (f->used == 0)
        f->start = offset;
    std::memcpy(f->buffer + f->used, data, size_t(bytes));
    f->used += bytes;
    return SQLITE_OK;
}

int gatheredClose(sqlite3_file* file) {
    GatheredFile* f = gathered(file);
    const int flushed = flush(f);
    const int closed = realMethods(f)->xClose(f->real);
    sqlite3_free(f->buffer);
    return flushed != SQLITE_OK ? flushed : closed;
}

int gatheredRead(sqlite3_file* file, void* data, int bytes, sqlite3_int64 offset) {
    GatheredFile* f = gathered(file);
    const int rc = flush(f);
    return rc != SQLITE_OK ? rc : realMethods(f)->xRead(f->real, data, bytes, offset);
}

int gatheredTruncate(sqlite3_file* file, sqlite3_int64 size) {
    GatheredFile* f = gathered(file);
    const int rc = flush(f);
    return rc != SQLITE_OK ? rc : realMethods(f)->xTruncate(f->real, size);
}

int gatheredSync(sqlite3_file* file, int flags) {
    GatheredFile* f = gathered(file);
    const int rc = flush(f);
    return rc != SQLITE_OK ? rc : realMethods(f)->xSync(f->real, flags);
}

int gatheredFileSize(sqlite3_file* file, sqlite3_int64* size) {
    GatheredFile* f = gathered(file);
    const int rc = flush(f);
    return rc != SQLITE_OK ? rc : realMethods(f)->xFileSize(f->real, size);
}

int gatheredLock(sqlite3_file* file, int level) {
    GatheredFile* f = gathered(file);
    return realMethods(f)->xLock(f->real, level);
}

// The end of every transaction on the file: its writes are passed on, and a failed one fails
// the transaction.
int gatheredUnlock(sqlite3_file* file, int level) {
    GatheredFile* f = gathered(file);
    const int rc = flush(f);
    return rc != SQLITE_OK ? rc : realMethods(f)->xUnlock(f->real, level);
}

int gatheredCheckReservedLock(sqlite3_file* file, int* reserved) {
    GatheredFile* f = gathered(file);
    return realMethods(f)->xCheckReservedLock(f->real, reserved);
}

// File controls (size hints, pragmas passed down) neither read nor write the pages.
int gatheredFileControl(sqlite3_file* file, int op, void* arg) {
    GatheredFile* f = gathered(file);
    return realMethods(f)->xFileControl(f->real, op, arg);
}

int gatheredSectorSize(sqlite3_file* file) {
    GatheredFile* f = gathered(file);
    return realMethods(f)->xSectorSize(f->real);
}

int gatheredDeviceCharacteristics(sqlite3_file* file) {
    GatheredFile* f = gathered(file);
    return realMethods(f)->xDeviceCharacteristics(f->real);
}

// Version 1: no shared memory (so no WAL mode) and no memory map, whose reads would bypass the
// gathered bytes.
const sqlite3_io_methods kGatheredMethods = {
    .iVersion = 1,
    .xClose = gatheredClose,
    .xRead = gatheredRead,
    .xWrite = gatheredWrite,
    .xTruncate = gatheredTruncate,
    .xSync = gatheredSync,
    .xFileSize = gatheredFileSize,
    .xLock = gatheredLock,
    .xUnlock = gatheredUnlock,
    .xCheckReservedLock = gatheredCheckReservedLock,
    .xFileControl = gatheredFileControl,
    .xSectorSize = gatheredSectorSize,
    .xDeviceCharacteristics = gatheredDeviceCharacteristics,
    .xShmMap = nullptr,
    .xShmLock = nullptr,
    .xShmBarrier = nullptr,
    .xShmUnmap = nullptr,
    .xFetch = nullptr,
    .xUnfetch = nullptr,
};

int gatheringOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags,
                  int* outFlags) {
    if (!(flags & SQLITE_OPEN_MAIN_DB))
        return g_base->xOpen(g_base, name, file, flags, outFlags);
    GatheredFile* f = gathered(file);
    f->file.pMethods = nullptr; // closed by nobody when opening fails
    f->real = reinterpret_cast<sqlite3_file*>(f + 1);
    f->buffer = static_cast<char*>(sqlite3_malloc(kGatherBytes));
    f->start = 0;
    f->used = 0;
    if (!f->buffer)
        return SQLITE_NOMEM;
    const int rc = g_base->xOpen(g_base, name, f->real, flags, outFlags);
    if (rc != SQLITE_OK) {
        sqlite3_free(f->buffer);
        return rc;
    }
    f->file.pMethods = &kGatheredMethods;
    return SQLITE_OK;
}

} // namespace

const char* GatheringVfsName() {
    static const char* const name = [] {
        static sqlite3_vfs vfs;
        g_base = sqlite3_vfs_find(nullptr);
        // Everything but opening files is the default file system's, which finds what it needs
        // of its own in the copied fields.
        vfs = *g_base;
        vfs.pNext = nullptr;
        vfs.zName = "merchdesk-gathering";
        vfs.szOsFile = int(sizeof(GatheredFile)) + g_base->szOsFile;
        vfs.xOpen = gatheringOpen;
        sqlite3_vfs_register(&vfs, 0);
        return vfs.zName;
    }();
    return name;
}
