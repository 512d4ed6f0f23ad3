// File, process and system helpers shared by the daemons and the launcher.
// Paths are board paths (board_path is applied inside); external tools run
// from an argument vector through board_run.
#pragma once
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// ---- Files and folders ----------------------------------------------------
// 0 when the folder exists; -1 when it does not and create is 0; otherwise it
// is created (mode 0755; the mkdir tool when that fails) and the result is
// 0, or -1 when it still does not exist afterwards.
int FindDirectoryZ(const char *path, int create);
// Size in bytes; -1 when the file cannot be examined.
long GetFileSizeZ(const char *path);
// Size in bytes; 0 when the file cannot be examined.
long get_file_size(const char *path);
// Renames; across file systems falls back to "mv". 0 or the tool's status.
int renameZ(const char *from, const char *to);
// -1 when the source does not exist or the copy fails; 0 when copied.
// Copies what remains of the descriptor in into out, to in's end. 0, or -1
// on a read or write error (out then holds a part).
int copyFdZ(int in, int out);
int copyFileZ(const char *from, const char *to);
// Writes a new file (truncating an old one). 0 or -1.
int makefile_create(const char *path, const void *bytes, int length);

// ---- Processes (name: the program name, for example "term_main") ----------
// Number of `ps` lines that contain name (0 for an empty or unusable name).
int is_process_running(const char *name);
// Process id of the first such line; 0 when none.
int get_process_id(const char *name);
// Reads the number in /tmp/<name>.log and removes the file; 0 when missing.
int is_process_state(const char *name);

// ---- Bits, processor, camera ------------------------------------------------
// word |= mask / word &= ~mask; both return the new word.
unsigned int set_bit(unsigned int mask, unsigned int *word);
unsigned int clear_bit(unsigned int mask, unsigned int *word);
// cpufreq of cpu0. 0 or -1.
int cpuferqPowersave(void);
int cpuSetspeed792000(void);
int cpuSetspeed996000(void);
// Infrared camera sleep bit in the camera image processor (bus 2, 0x40,
// page 0 register 0x0D): mode 1 clears bit 0, any other mode sets bits 0, 1.
// 0 when written, -1 when the bus or the device cannot be reached.
int sleep_ir_i2c2(int mode);
// Soft and hard stack limit of the process, in MiB. 0 or -1.
int setStackSize(int mebibytes);

// ---- Memory and disk --------------------------------------------------------
// The seven numbers of /proc/<pid>/statm (pages); the first, or -1.
long getPIDMemInfo(int pid, long out[7]);
long getMemInfo(long out[7]);
// Free KiB of the file system of path, total KiB in *total; -1 on failure.
long getFreeDiskSpace(const char *path, long *total);

// ---- Card data sizes --------------------------------------------------------
int get_Card_DataSize(int kind);
int get_Button_Card_DataSize(int kind);
int get_arm_siren(void);

// ---- SFTP transfers with /usr/bin/lftp ----------------------------------------
// Output goes to /tmp/transfer.log (/tmp/lftp_cd.log for cd). The password
// never appears on a command line or in a log. Names with quotes, back
// slashes or control characters are refused (0).
int lftp_put(const char *user, const char *password, const char *host, int port, const char *file,
             const char *remoteFolder);
int lftp_mput(const char *user, const char *password, const char *host, int port,
              const char *pattern);
int lftp_get(const char *user, const char *password, const char *host, int port, const char *file,
             const char *remoteFolder, const char *localName);
int lftp_mget(const char *user, const char *password, const char *host, int port,
              const char *pattern, const char *remoteFolder);
int lftp_ls(const char *user, const char *password, const char *host, int port,
            const char *remoteFolder);
int lftp_cd(const char *user, const char *password, const char *host, int port,
            const char *folder);
// 1 when the log (a board path) shows success, else 0.
int lftp_is_result(const char *log);

#ifdef __cplusplus
}
#endif
