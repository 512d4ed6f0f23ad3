// Archives that cross the stick or come with firmware: each is listed with
// tar first, and unpacked only when every member is a regular file or a
// folder (symbolic links only where allowed, made as links and never gone
// through) below the expected prefix, with no absolute name and no "..". A
// member named as the prefix itself must be a folder.
#pragma once

enum ArchiveKind { ARCHIVE_GZIP, ARCHIVE_BZIP2 };

// prefix: the relative folder every member must lie in ("thumb", "user"), or
// "" for any relative name. allowLinks: symbolic links may be members.
// 0 when the archive may be unpacked; -1 (logged) when a member is refused or
// it cannot be read.
int usbArchiveCheck(const char *archive, ArchiveKind kind, const char *prefix, int allowLinks);
// The same check; bytes (when given) gets the sum of the members' sizes, what
// unpacking writes. With a limit (0: none) the listing stops as soon as the
// sizes read add up to more: -2, bytes holding that sum.
int usbArchiveCheckSize(const char *archive, ArchiveKind kind, const char *prefix, int allowLinks,
                        unsigned long long limit, unsigned long long *bytes);
// Checks, then unpacks archive (real path) into the real folder dest (made
// when missing). What tar writes is bounded by the listing: no file grows
// past the listed total, and into a folder that was new or empty it may write
// no more than the listing says (each entry counted 512 bytes besides the
// files' bytes, 64 KiB of slack); past that tar is killed and the folder, when
// made here, removed. 0; -1 refused, stopped or failed.
int usbArchiveUnpack(const char *archive, ArchiveKind kind, const char *dest, const char *prefix, int allowLinks);
// Packs parent/member as ./member into out (gzip or plain tar). 0 or -1.
int usbArchivePack(const char *parent, const char *member, const char *out, int gzip);
