// User folders under /mnt/data/user, dated photo names under /mnt/data/thumb
// and /mnt/data/Images, small file helpers and the former user table.
//
// A user id becomes a folder by cutting it into groups of three characters
// ("7351982" -> "735/198/2"). Every id that becomes a path passes
// file_checkUserId first; a refused id creates and deletes nothing.
// All paths taken here are board paths (board_path is applied inside).
#pragma once
#include <stddef.h>
#include <stdint.h>

#define USER_ID_MAX 16          // the user id field
#define USER_FOLDER_MAX 79      // folder text
#define USER_ROOT "/mnt/data/user"
#define THUMB_ROOT "/mnt/data/thumb"
#define TEMP_PHOTO_ROOT "/mnt/data/Images"

// The former user table file (/mnt/data/user/userTable.dat).
typedef struct user_info_db {
    int32_t capacity;           // 10,000
    int32_t totalUsers;
    int32_t maxIndex;           // -1 when empty
    int32_t adminUsers;
    int32_t templateUsers;
    int32_t totalTemplates;
    int32_t searchAllUsers;
    int32_t rsv[13];
} user_info_db;
#ifdef __cplusplus
static_assert(sizeof(user_info_db) == 80, "user_info_db layout");
#endif

#ifdef __cplusplus
extern "C" {
#endif

// 0 when the first min(strlen, uidLen) characters of uid may become a folder:
// not empty, at most USER_ID_MAX characters, no "/", no "." or ".." group, no
// control character. -1 otherwise.
int file_checkUserId(const char *uid, int uidLen);

// The folder text of uid cut to outSize; its length, -1 for a refused id.
int file_getUserFolderFromUid(char *out, int outSize, const char *uid, int uidLen);
// The folder text in out, and the folder created under USER_ROOT. 1, or -1.
int file_generateFilePath4User(char *out, int outSize, const char *uid, int uidLen);
// "YYYYMMDD/HH/MMSS.jpg" of now in out, its day and hour folders created
// under THUMB_ROOT / TEMP_PHOTO_ROOT. 1, or -1.
int file_generateFilename4Thumb(char *out, int outSize);
int file_generateFilename4Temp(char *out, int outSize);
// Creates every missing folder of the board path. -1 for null or 128
// characters or more; 0 when it exists; else the result of the last mkdir.
int mkdirs(const char *path, int mode);

// Deletes the plain files of the user's folder, not the folders in it (the
// folder of "123456" holds the one of "1234567"), then the folder and its
// parents while empty. No link is followed. 1; 0 for a null id; -1 for a
// refused id (nothing deleted) or a file that could not be removed.
int user_delUserFiles(const char *uid);
// The same for a folder text ("735/198/2"). 1; 0 for null or empty; -1.
int file_deleteUserFolder(const char *folder);
// Empties USER_ROOT / THUMB_ROOT (the folders stay). 1.
int file_deleteUserAll(void);
int file_deleteThumbAll(void);
// Deletes one thumbnail by its relative name. 1; -1 for a name that would
// leave THUMB_ROOT.
int file_deleteThumbFile(const char *name);
int check_max_user_contrller(void *unused, int number);

int file_readData(const char *path, void *buffer, int size);
int file_writeData(const char *path, const void *bytes, int length);
int file_getFileSize(const char *path);
// Creates folder + name (at most 79 characters) only when missing. 0 or -1.
int write_data_to_file(const char *folder, const char *name, const void *bytes, int length);
// The id back from a folder text (folder is changed); its length, or -1.
int file_getUidFromUserFolder(char *folder, int unused, char *out, int size);
// path cut before the character preceding "udi.jpg"; the length, or -1.
int file_getFolderPathFromUidFilename(char *out, int size, const char *path);

// Former user table; the board keeps only these remains.
int user_readFromFile(const char *path, user_info_db *table);
int user_readUserInfo(user_info_db *table);
int nut_writeToFile(const char *path, const user_info_db *table);
int nut_infoUser(const user_info_db *table);
int nut_delUserAll(user_info_db *table);
int user_rebuildOne2NTable(void);
int nut_buildT4templateInfo(void);
int user_writeUserInfo(void);
int nut_listUser(void);
int nut_addUser(void);
int nut_getUserInfo(void);
int user_getInfo(void);
int nut_delUserId(void);
int nut_delUser(void);
int nut_updateUser(void);
int user_delete(void);
int initUserDB(void);
int onedb_addUser(void);
int user_add(void);
int onedb_delUser(void);
int find_user_db(void);
int user_findNextUser(void);
int user_get(void);
int file_deleteUserFolderFromUidFilename(void);
int file_deleteUserFolderFromUid(void);
int user_find(int value);

#ifdef __cplusplus
}
#endif
