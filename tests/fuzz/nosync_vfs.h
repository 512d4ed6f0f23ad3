// SQLite without its syncs, for fuzz targets: what an input tests is the
// code's paths, not what reaches the disk, and a sync per row (the control
// log opens, writes and closes its file for every record) is most of an
// input's cost.
#pragma once
#include <sqlite3.h>

namespace fuzz {

inline void sqliteWithoutSync() {
    static sqlite3_vfs *base = sqlite3_vfs_find(nullptr);
    static sqlite3_vfs vfs;
    static sqlite3_io_methods methods[8];
    static const sqlite3_io_methods *orig[8];
    static int kinds = 0;
    if (!base || vfs.zName)
        return;
    vfs = *base;
    vfs.zName = "fuzz-nosync";
    vfs.xOpen = [](sqlite3_vfs *, const char *name, sqlite3_file *f, int flags, int *out) -> int {
        int rc = base->xOpen(base, name, f, flags, out);
        if (rc != SQLITE_OK || !f->pMethods)
            return rc;
        for (int i = 0; i < kinds; i++)
            if (orig[i] == f->pMethods) {
                f->pMethods = &methods[i];
                return rc;
            }
        if (kinds < 8) {
            orig[kinds] = f->pMethods;
            methods[kinds] = *f->pMethods;
            methods[kinds].xSync = [](sqlite3_file *, int) { return SQLITE_OK; };
            f->pMethods = &methods[kinds++];
        }
        return rc;
    };
    sqlite3_vfs_register(&vfs, 1);
}

} // namespace fuzz
