// In-memory user table of term_main: up to 10,000 users with the
// administrator and unsent lists, the automatic ids and the nine counters in
// g_tmSystem. Every access decision looks users up here.
//
// One reader-writer lock covers the table, its lists and its counters: a
// search copies a whole entry under the read lock, so it never sees a
// half-copied user, and a deletion that moves the last entry into the hole
// is done entirely under the write lock.
#pragma once
#include <stdint.h>

#include "term/records.h"

int initialUserDatabase(void);
int destoryUserDatabase(void);
int addUserDatabase(DbUserRec *rec, int journal);
int deleteUserDatabase(int index, int journalMode, int files);
// Removes the files of a user's folder (not the folders of other users
// nested in it), then the folder and its parents once empty. 0, or -1.
int deleteUserOwnFiles(const char *uid);
int updateUserDatabaseMark(int no, int mark);
int resetUserDatabase(void);
int delete_AllUsertypeUserDatabaseOne2N(int kind, int journal);
int delete_AllUsertypeUserDatabaseOne2One(int kind, int journal);

// Lookups: the index, or -1; the entry is copied when dst is not null.
int find_NO_UserDBmin(int no, DbUserMin *dst);
int find_index_UserDBmin(int index, DbUserMin *dst);
int find_ID_UserDBmin(const void *id, int length, DbUserMin *dst);
// 0 found and score at least the user's threshold (copied); -2 below; -1 none.
int find_ID_UserDBminNCheckThreshold(const void *id, int length, int score, DbUserMin *dst);
int find_CardID_UserDBmin(const void *card, int length, DbUserMin *dst);
int find_admin_UserDBmin(int k, DbUserMin *dst);
int find_UID_UserDBmin(const void *id, DbUserMin *dst);
int find_new_UserDBmin(int k, DbUserMin *dst);
int find_card_UserDBmin(void);
int find_userType_SendCount_UserDBmin(int kind);
// Smallest free automatic id 1..10,000; -1 when all are taken.
int find_userCnt(void);
// Removes every file of the board folder whose name begins neither with "."
// nor with `keep`; keep 0 also removes the folder. 0 or -1.
int clearFolderFiles(const char *boardFolder, char keep);

// Used by the user database while loading and writing.
void initDatabaseValue(void);
// Appends an entry (counters, lists, automatic id); -1 when the table is full.
int usertable_append(const DbUserMin *user);
// Replaces the entry with this NO (counters follow); -1 when absent.
int usertable_replace(const DbUserMin *user);
// Sets the MARK of the entry with this NO and keeps the unsent list.
void usertable_setMark(int no, int mark);
// The unsent list: add (1) or remove (0) a NO. The list length, 9999 when full.
int countNewUser(int no, int add);
int countAdminUser(int no, int add);

char htoa(int value);
void print_cardData(const uint8_t *bytes);
uint32_t BCD_to_U32(const uint8_t bcd[4]);
void BCD_to_DIGITASCII(const uint8_t bcd[4], char out[8]);
