// The USB stick seen from term_main: finding its device, mounting it on
// /mnt/usb, its export folder "ktr01", paths from the link confined to that
// folder, and the guard that keeps host runs away from real devices.
//
// Board and host differ only here: in host mode (TERM_ROOT set) a device path
// must lie under TERM_ROOT and must not be a block device, and the fixed waits
// of the transfers may be shortened by the factor in /etc/time-scale.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include <string>

#define USB_MOUNT_DIR "/mnt/usb"
#define USB_TOP_DIR "ktr01"
#define USB_PATH_MAX 127

// 0 when a stick device is under /dev ("sd..."; a partition wins over a
// whole disk, the last partition by name, else the first disk), its board
// path in out when out is given; -1 when none.
int FindMountUSB(char *out, size_t size);
// 1 while a stick device is present.
int usb_present(void);
// 0 mounted (or already mounted with its ktr01 folder); -1 without a device
// or when the mount fails. Creates /mnt/usb/ktr01 and sets usbMounted.
int mountUSB(void);
// Unmounts /mnt/usb; usbMounted 0. 0 or the tool's status.
int umountUSB(void);

// Real path of the stick's export folder: /mnt/usb/ktr01, or another
// spelling of it that the stick holds ("KTR01"). Empty when not reachable
// or when it is a link.
std::string usb_exportDir(void);
// The folder (or file) the link names, confined to the export folder: the
// payload is the board path (or a path relative to the export folder) as
// Latin-1 bytes. Empty, over 127 bytes, holding a NUL, missing, going
// through a link or lying outside the export folder: -1, logged. The real
// path in out.
int usb_linkPath(const uint8_t *data, uint16_t len, std::string &out);

// Bytes an import may write on the data partition: its free space less the
// reserve kept for the event log (10 % of the partition or 32 MiB, whichever
// is larger). Host only: /etc/data-partition "TOTAL FREE" (bytes) stands for
// a partition of that size; without it the host disk's free space less 32 MiB.
unsigned long long usb_dataBudget(void);

// 0 when the tools may be given this real device path; -1 (logged) in host
// mode for a path outside TERM_ROOT or a block device.
int usb_deviceAllowed(const char *realPath);
// A fixed wait of the transfers and the installation.
void usb_sleepMs(long ms);
// sync and the page cache dropped, as after every transfer.
void usb_syncDrop(void);
// Runs the argument vector through the runner; its status.
int usb_run(const char *const argv[]);
// Removes a real path and everything below it (never following links). 0 or -1.
int usb_removeTree(const std::string &realPath);

// One step of an installation or of an import's swap, logged as
// "step N what". Host only, for tests: /etc/step-point "kill N" ends the
// program at step N as a power cut would; "hold N" waits at step N while
// /tmp/step-held exists (made here).
void usb_stepPoint(const char *what);
