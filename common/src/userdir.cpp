// User folders, photo names, small file helpers and the former user table.
//
// Ids and names that become paths are checked here and folders are removed
// in code (unlink, rmdir, walks that follow no link), never through a
// shell, so no id can make a command or a path reach outside its root.
#include "term/userdir.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <ftw.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include "term/board.h"
#include "term/facecmd.h"

namespace {

constexpr int kGroup = 3;
constexpr size_t kMkdirsMax = 128;
constexpr size_t kFolderCountMax = 120;
constexpr int kUserCapacity = 10000;

bool isControl(unsigned char ch) { return ch < 0x20 || ch == 0x7f; }

// A relative path whose every component is a plain name.
bool plainRelative(const char *p, size_t n) {
    if (n == 0 || p[0] == '/')
        return false;
    size_t start = 0;
    for (size_t i = 0; i <= n; i++) {
        if (i < n && isControl((unsigned char)p[i]))
            return false;
        if (i == n || p[i] == '/') {
            size_t len = i - start;
            if (len == 0)
                return false;
            if ((len == 1 && p[start] == '.') || (len == 2 && p[start] == '.' && p[start + 1] == '.'))
                return false;
            start = i + 1;
        }
    }
    return true;
}

// Absolute board paths get the board root; a relative path stays as given.
std::string real(const char *boardPath) {
    if (boardPath[0] != '/')
        return boardPath;
    char buf[PATH_MAX];
    return board_path(buf, sizeof buf, boardPath);
}

// The deepest existing folder of path, resolved, still lies in root: no
// link on the way leads outside.
bool staysUnder(const std::string &root, const std::string &path) {
    char rr[PATH_MAX];
    if (!realpath(root.c_str(), rr))
        return false;
    std::string p = path;
    char rp[PATH_MAX];
    while (!realpath(p.c_str(), rp)) {
        size_t slash = p.find_last_of('/');
        if (slash == std::string::npos || slash == 0)
            return false;
        p.resize(slash);
    }
    size_t n = strlen(rr);
    return strncmp(rp, rr, n) == 0 && (rp[n] == '\0' || rp[n] == '/');
}

bool missing(const std::string &path) {
    struct stat st;
    return lstat(path.c_str(), &st) != 0;
}

int removeEntry(const char *path, const struct stat *, int flag, struct FTW *ftw) {
    if (ftw->level == 0)
        return 0;
    if (flag == FTW_DP)
        rmdir(path);
    else
        unlink(path);
    return 0;
}

// Removes the plain files of the user folder root/rel, not the folders in
// it: those belong to other users (the folder of "123456" holds the one of
// "1234567"). Then the folder and its parents go, deepest first, while
// empty. The folder is opened without following a link; a link in its place
// is removed itself. 0, or -1 when a file could not be removed.
int removeOwnFiles(const std::string &root, const std::string &rel) {
    std::string dir = root + "/" + rel;
    struct stat st;
    int failures = 0;
    if (lstat(dir.c_str(), &st) != 0) {
        // Not there: only empty parents are left to go.
    } else if (!S_ISDIR(st.st_mode)) {
        if (unlink(dir.c_str()) != 0)
            failures++;
    } else {
        int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        DIR *d = fd < 0 ? nullptr : fdopendir(fd);
        if (!d) {
            if (fd >= 0)
                close(fd);
            return -1;
        }
        while (struct dirent *e = readdir(d)) {
            if (fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(st.st_mode))
                continue;
            if (unlinkat(fd, e->d_name, 0) != 0)
                failures++;
        }
        closedir(d);
    }
    for (std::string part = rel; !part.empty();) {
        if (rmdir((root + "/" + part).c_str()) != 0 && errno != ENOENT)
            break;
        size_t slash = part.find_last_of('/');
        part.resize(slash == std::string::npos ? 0 : slash);
    }
    return failures ? -1 : 0;
}

int emptyFolder(const std::string &path) {
    return nftw(path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS | FTW_MOUNT) == 0 ? 0 : -1;
}

// Every prefix from `from` on; a parent that exists is no error.
int mkdirsPlain(const std::string &p, int mode, size_t from) {
    int ret = -1;
    for (size_t i = from; i <= p.size(); i++) {
        if (i == p.size() || p[i] == '/') {
            std::string part = p.substr(0, i);
            if (part.empty() || part.back() == '/')
                continue;
            ret = mkdir(part.c_str(), (mode_t)mode);
            if (ret != 0 && errno == EEXIST && i != p.size())
                ret = 0;
        }
    }
    return ret;
}

int uidLength(const char *uid, int uidLen) {
    if (!uid || uidLen <= 0)
        return 0;
    return (int)strnlen(uid, (size_t)uidLen);
}

int datedName(const char *root, char *out, int outSize) {
    if (!out || outSize <= 0)
        return -1;
    time_t t = board_time();
    struct tm tm;
    localtime_r(&t, &tm);
    char folder[32], file[16];
    snprintf(folder, sizeof folder, "%04d%02d%02d/%02d", tm.tm_year + 1900, tm.tm_mon + 1,
             tm.tm_mday, tm.tm_hour);
    snprintf(file, sizeof file, "%02d%02d.jpg", tm.tm_min, tm.tm_sec);
    int n = snprintf(out, (size_t)outSize, "%s/%s", folder, file);
    if (n < 0 || n >= outSize) {
        out[0] = '\0';
        return -1;
    }
    std::string dir = std::string(root) + "/" + folder;
    mkdirs(dir.c_str(), 0777);
    struct stat st;
    std::string rdir = real(dir.c_str());
    if (stat(rdir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        fprintf(stderr, "%s directory create error: %s\n", rdir.c_str(), strerror(errno));
        return -1;
    }
    return 1;
}

} // namespace

extern "C" {

int file_checkUserId(const char *uid, int uidLen) {
    int n = uidLength(uid, uidLen);
    if (n == 0 || n > USER_ID_MAX)
        return -1;
    for (int i = 0; i < n; i++) {
        unsigned char ch = (unsigned char)uid[i];
        if (ch == '/' || isControl(ch))
            return -1;
    }
    for (int i = 0; i < n; i += kGroup) {
        int len = n - i < kGroup ? n - i : kGroup;
        if ((len == 1 && uid[i] == '.') || (len == 2 && uid[i] == '.' && uid[i + 1] == '.'))
            return -1;
    }
    return 0;
}

int file_getUserFolderFromUid(char *out, int outSize, const char *uid, int uidLen) {
    if (!out || outSize <= 0)
        return -1;
    out[0] = '\0';
    if (file_checkUserId(uid, uidLen) != 0)
        return -1;
    int n = uidLength(uid, uidLen);
    char folder[USER_FOLDER_MAX + 1];
    int k = 0;
    for (int i = 0; i < n && k < USER_FOLDER_MAX; i++) {
        if (i > 0 && i % kGroup == 0)
            folder[k++] = '/';
        if (k < USER_FOLDER_MAX)
            folder[k++] = uid[i];
    }
    folder[k] = '\0';
    snprintf(out, (size_t)outSize, "%s", folder);
    return (int)strlen(out);
}

int file_generateFilePath4User(char *out, int outSize, const char *uid, int uidLen) {
    char folder[USER_FOLDER_MAX + 1];
    if (file_getUserFolderFromUid(folder, sizeof folder, uid, uidLen) < 0) {
        if (out && outSize > 0)
            out[0] = '\0';
        return -1;
    }
    if (out && outSize > 0)
        snprintf(out, (size_t)outSize, "%s", folder);
    std::string dir = std::string(USER_ROOT) + "/" + folder;
    std::string rdir = real(dir.c_str());
    mkdirs(USER_ROOT, 0777);
    if (!staysUnder(real(USER_ROOT), rdir)) {
        fprintf(stderr, "%s directory create error: %s\n", rdir.c_str(), "outside the user root");
        return -1;
    }
    mkdirs(dir.c_str(), 0777);
    struct stat st;
    if (stat(rdir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        fprintf(stderr, "%s directory create error: %s\n", rdir.c_str(), strerror(errno));
        return -1;
    }
    return 1;
}

int file_generateFilename4Thumb(char *out, int outSize) { return datedName(THUMB_ROOT, out, outSize); }
int file_generateFilename4Temp(char *out, int outSize) {
    return datedName(TEMP_PHOTO_ROOT, out, outSize);
}

int mkdirs(const char *path, int mode) {
    if (!path || strlen(path) >= kMkdirsMax)
        return -1;
    std::string p = real(path);
    if (p.empty())
        return -1;
    struct stat st;
    if (stat(p.c_str(), &st) == 0)
        return 0;
    if (path[0] != '/')
        return mkdirsPlain(p, mode, 1);
    return mkdirsPlain(p, mode, strlen(board_root()) + 1);
}

int user_delUserFiles(const char *uid) {
    if (!uid)
        return 0;
    char folder[USER_FOLDER_MAX + 1];
    if (file_getUserFolderFromUid(folder, sizeof folder, uid, USER_ID_MAX + 1) < 0) {
        printf("[INFO]\t%4d: refused user id %s\n", __LINE__, __func__);
        return -1;
    }
    std::string root = real(USER_ROOT);
    std::string dir = root + "/" + folder;
    if (!missing(root)) {
        if (!staysUnder(root, dir)) {
            printf("[INFO]\t%4d: user folder leaves the user root %s\n", __LINE__, __func__);
            return -1;
        }
    }
    printf("$$$$$$$$$$\t  user_delUserFiles() : command = remove %s   $$$$$$$$$$$$$$$$\n",
           dir.c_str());
    return file_deleteUserFolder(folder);
}

int file_deleteUserFolder(const char *folder) {
    if (!folder || !*folder)
        return 0;
    // A longer text is refused, not cut: the cut text names another folder.
    size_t n = strnlen(folder, kFolderCountMax + 1);
    if (n > kFolderCountMax || !plainRelative(folder, n))
        return -1;
    std::string rel(folder, n);
    std::string root = real(USER_ROOT);
    std::string dir = root + "/" + rel;
    if (missing(root))
        return 1;
    if (!staysUnder(root, dir))
        return -1;
    return removeOwnFiles(root, rel) == 0 ? 1 : -1;
}

int file_deleteUserAll(void) {
    std::string root = real(USER_ROOT);
    emptyFolder(root);
    int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        syncfs(fd);
        close(fd);
    }
    return 1;
}

int file_deleteThumbAll(void) {
    emptyFolder(real(THUMB_ROOT));
    return 1;
}

int file_deleteThumbFile(const char *name) {
    if (!name)
        return -1;
    size_t n = strnlen(name, PATH_MAX);
    if (!plainRelative(name, n))
        return -1;
    std::string root = real(THUMB_ROOT);
    std::string path = root + "/" + std::string(name, n);
    if (missing(root))
        return 1;
    if (!staysUnder(root, path.substr(0, path.find_last_of('/'))))
        return -1;
    unlink(path.c_str());
    return 1;
}

int check_max_user_contrller(void *, int number) { return number > 9999 ? 1 : 0; }

int file_readData(const char *path, void *buffer, int size) {
    if (!path || !buffer || size < 0)
        return -1;
    int fd = open(real(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    int got = 0;
    while (got < size) {
        ssize_t r = read(fd, static_cast<char *>(buffer) + got, (size_t)(size - got));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            break;
        got += (int)r;
    }
    close(fd);
    return got;
}

static int writeAll(int fd, const void *bytes, int length) {
    int put = 0;
    while (put < length) {
        ssize_t w = write(fd, static_cast<const char *>(bytes) + put, (size_t)(length - put));
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return -1;
        put += (int)w;
    }
    return put;
}

int file_writeData(const char *path, const void *bytes, int length) {
    if (!path || (!bytes && length > 0) || length < 0)
        return -1;
    int fd = open(real(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return -1;
    int put = writeAll(fd, bytes, length);
    close(fd);
    return put;
}

int file_getFileSize(const char *path) {
    struct stat st;
    if (!path || stat(real(path).c_str(), &st) != 0)
        return -1;
    return (int)st.st_size;
}

int write_data_to_file(const char *folder, const char *name, const void *bytes, int length) {
    if (!folder || !name || (!bytes && length > 0) || length < 0)
        return -1;
    char joined[USER_FOLDER_MAX + 1];
    int n = snprintf(joined, sizeof joined, "%s%s", folder, name);
    if (n < 0 || n >= (int)sizeof joined)
        return -1;
    int fd = open(real(joined).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return -1;
    int put = writeAll(fd, bytes, length);
    close(fd);
    return put == length ? 0 : -1;
}

int file_getUidFromUserFolder(char *folder, int, char *out, int size) {
    if (!folder || !out || size <= 0)
        return -1;
    char *w = folder;
    for (char *r = folder; *r; r++)
        if (*r != '/')
            *w++ = *r;
    *w = '\0';
    snprintf(out, (size_t)size, "%s", folder);
    return (int)strlen(out);
}

int file_getFolderPathFromUidFilename(char *out, int size, const char *path) {
    if (!out || size <= 0 || !path)
        return -1;
    snprintf(out, (size_t)size, "%s", path);
    char *at = strstr(out, "udi.jpg");
    if (!at)
        return -1;
    if (at > out)
        at--;
    *at = '\0';
    return (int)(at - out);
}

// ---- Former user table ---------------------------------------------------

int user_readFromFile(const char *path, user_info_db *table) {
    if (!path || !table)
        return -1;
    return file_readData(path, table, (int)sizeof *table) == (int)sizeof *table ? 0 : -1;
}

int user_readUserInfo(user_info_db *table) {
    return user_readFromFile(USER_ROOT "/userTable.dat", table);
}

int nut_writeToFile(const char *path, const user_info_db *table) {
    if (!path || !table)
        return -1;
    return file_writeData(path, table, (int)sizeof *table) == (int)sizeof *table ? 0 : -1;
}

int nut_infoUser(const user_info_db *t) {
    if (!t) {
        printf("[1:N UserTable] nut_infoUser() : invalid user table (user table address is NULL)\n");
        return -1;
    }
    printf("1:N user table summary : total user = %d (max index = %d)\n", t->totalUsers,
           t->maxIndex);
    printf("\t\t\tadmin user = %d\n", t->adminUsers);
    printf("\t\t\ttemplate user = %d (1:N user = %d)\n", t->templateUsers, t->searchAllUsers);
    printf("\t\t\ttotal template = %d\n", t->totalTemplates);
    return 0;
}

int nut_delUserAll(user_info_db *table) {
    printf("[1:N UserTable] nut_delUserAll() : delete all user\n");
    if (!table) {
        // The user area of the shared block does not exist on this terminal.
        printf("\t\t\t user table is not obtained...\n");
        return 0;
    }
    memset(table, 0, sizeof *table);
    table->capacity = kUserCapacity;
    table->maxIndex = -1;
    return 1;
}

int user_rebuildOne2NTable(void) { return sm_faceaSetCmd(FCMD_CONFIG_BUILD_TEMPLATE, nullptr); }
int nut_buildT4templateInfo(void) { return 0; }
int user_writeUserInfo(void) { return 1; }
int nut_listUser(void) { return 1; }
int nut_addUser(void) { return 1; }
int nut_getUserInfo(void) { return 1; }
int user_getInfo(void) { return 1; }
int nut_delUserId(void) { return 1; }
int nut_delUser(void) { return 1; }
int nut_updateUser(void) { return 1; }
int user_delete(void) { return 1; }
int initUserDB(void) { return 0; }
int onedb_addUser(void) { return 0; }
int user_add(void) { return 0; }
int onedb_delUser(void) { return 0; }
int find_user_db(void) { return -1; }
int user_findNextUser(void) { return -1; }
int user_get(void) { return -1; }
int file_deleteUserFolderFromUidFilename(void) { return -1; }
int file_deleteUserFolderFromUid(void) { return -1; }
int user_find(int value) { return value; }

} // extern "C"
