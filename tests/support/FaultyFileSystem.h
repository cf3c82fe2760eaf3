#pragma once
#include <sqlite3.h>

#include <cstring>

namespace rl::test {

// Puts a file system under SQLite that fails the way real ones do (a full disk, an I/O error, a file
// or folder the game may not write), for as long as the object lives. Everything else is passed to
// the real file system, so the store under test is real SQLite on real files.
class FaultyFileSystem {
public:
    // Opening for writing fails (as for a read-only file or folder); read-only opens still work.
    bool refuseWritableOpen = false;
    // Returned by every write once set (SQLITE_FULL, SQLITE_IOERR_WRITE); 0 writes normally.
    int writeError = 0;
    // Returned by reads once set (SQLITE_IOERR_READ); 0 reads normally.
    int readError = 0;

    FaultyFileSystem() {
        real_ = sqlite3_vfs_find(nullptr);
        std::memcpy(&vfs_, real_, sizeof vfs_);
        vfs_.zName = "rl-faulty";
        vfs_.szOsFile = int(sizeof(File)) + real_->szOsFile;
        vfs_.pAppData = this;
        vfs_.xOpen = &Open;
        vfs_.pNext = nullptr;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~FaultyFileSystem() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(real_, 1);
    }
    FaultyFileSystem(const FaultyFileSystem&) = delete;
    FaultyFileSystem& operator=(const FaultyFileSystem&) = delete;

private:
    struct File {
        sqlite3_file base;
        FaultyFileSystem* owner;
        sqlite3_file* real;
    };
    static File* Of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
    static sqlite3_file* Real(sqlite3_file* f) { return Of(f)->real; }

    static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        auto* self = static_cast<FaultyFileSystem*>(vfs->pAppData);
        File* f = Of(file);
        f->base.pMethods = nullptr;
        if (self->refuseWritableOpen && (flags & SQLITE_OPEN_READWRITE)) return SQLITE_CANTOPEN;
        f->owner = self;
        f->real = reinterpret_cast<sqlite3_file*>(f + 1);
        int rc = self->real_->xOpen(self->real_, name, f->real, flags, outFlags);
        if (rc != SQLITE_OK) return rc;
        static sqlite3_io_methods methods = MakeMethods();
        methods.iVersion = f->real->pMethods->iVersion < 3 ? f->real->pMethods->iVersion : 3;
        f->base.pMethods = &methods;
        return SQLITE_OK;
    }

    static sqlite3_io_methods MakeMethods() {
        sqlite3_io_methods m{};
        m.iVersion = 3;
        m.xClose = [](sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); };
        m.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
            if (int e = Of(f)->owner->readError) return e;
            return Real(f)->pMethods->xRead(Real(f), b, n, o);
        };
        m.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
            if (int e = Of(f)->owner->writeError) return e;
            return Real(f)->pMethods->xWrite(Real(f), b, n, o);
        };
        m.xTruncate = [](sqlite3_file* f, sqlite3_int64 s) {
            if (int e = Of(f)->owner->writeError) return e;
            return Real(f)->pMethods->xTruncate(Real(f), s);
        };
        m.xSync = [](sqlite3_file* f, int fl) { return Real(f)->pMethods->xSync(Real(f), fl); };
        m.xFileSize = [](sqlite3_file* f, sqlite3_int64* s) { return Real(f)->pMethods->xFileSize(Real(f), s); };
        m.xLock = [](sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); };
        m.xUnlock = [](sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); };
        m.xCheckReservedLock = [](sqlite3_file* f, int* r) { return Real(f)->pMethods->xCheckReservedLock(Real(f), r); };
        m.xFileControl = [](sqlite3_file* f, int op, void* a) { return Real(f)->pMethods->xFileControl(Real(f), op, a); };
        m.xSectorSize = [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); };
        m.xDeviceCharacteristics = [](sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); };
        m.xShmMap = [](sqlite3_file* f, int pg, int sz, int ext, void volatile** p) {
            return Real(f)->pMethods->xShmMap(Real(f), pg, sz, ext, p);
        };
        m.xShmLock = [](sqlite3_file* f, int off, int n, int fl) { return Real(f)->pMethods->xShmLock(Real(f), off, n, fl); };
        m.xShmBarrier = [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); };
        m.xShmUnmap = [](sqlite3_file* f, int del) { return Real(f)->pMethods->xShmUnmap(Real(f), del); };
        m.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return Real(f)->pMethods->xFetch(Real(f), o, n, p); };
        m.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) { return Real(f)->pMethods->xUnfetch(Real(f), o, p); };
        return m;
    }

    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
};

}  // namespace rl::test
