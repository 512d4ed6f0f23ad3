// The eMMC as the firmware installation sees it: the boot partition with its
// read-only switch, the two partitions, the upgrade check and the restart.
// Every tool runs from an argument vector on the real device path, which on
// the host must be a plain file under TERM_ROOT (usb_deviceAllowed).
#pragma once

#define FWT_BOOT_DEV "/dev/mmcblk3boot0"
#define FWT_BOOT_FORCE_RO "/sys/block/mmcblk3boot0/force_ro"
#define FWT_KERNEL_DEV "/dev/mmcblk3p1"
#define FWT_ROOT_DEV "/dev/mmcblk3p2"
#define FWT_KERNEL_DIR "/mnt/mmcblk3p1"
#define FWT_ROOT_DIR "/mnt/mmcblk3p2"

// Boot partition: writable (0) or read-only (1). 0 or -1.
int fwt_bootReadOnly(int on);
// 8 KiB of zeros at 768 KiB, then the image (real path) at 1 KiB. 0 or -1.
int fwt_bootWrite(const char *image);
// "mmc bootpart enable 1 1" on the boot partition. 0 or -1.
int fwt_bootEnable(void);
// A new ext4 file system on the partition device (board path). 0 or -1.
int fwt_mkfs(const char *dev);
// Mounts the partition device (board path) as ext4 on dir (board path).
int fwt_mount(const char *dev, const char *dir);
// Runs the board's upgrade check: 1 when it leaves "failUpgrade", else 0.
int fwt_checkUpgrade(void);
// Restart through the watchdog.
void fwt_reboot(void);
