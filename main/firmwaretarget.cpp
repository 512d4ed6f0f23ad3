// eMMC tools of the firmware installation.
#include "firmwaretarget.h"

#include <stdio.h>
#include <unistd.h>

#include <string>

#include "term/board.h"
#include "term/gpio.h"
#include "usbstick.h"

static std::string dev(const char *board) {
    std::string r = board_pathS(board);
    return usb_deviceAllowed(r.c_str()) == 0 ? r : std::string();
}

static int run(const char *const argv[]) {
    int rc = usb_run(argv);
    if (rc != 0)
        printf("[INFO]\t%4d:Err- %s failed (%d) %s\n", __LINE__, argv[0], rc, __func__);
    return rc == 0 ? 0 : -1;
}

int fwt_bootReadOnly(int on) {
    FILE *f = fopen(board_pathS(FWT_BOOT_FORCE_RO).c_str(), "w");
    if (!f)
        return -1;
    int rc = fputs(on ? "1\n" : "0\n", f) < 0 ? -1 : 0;
    return fclose(f) == 0 ? rc : -1;
}

int fwt_bootWrite(const char *image) {
    std::string d = dev(FWT_BOOT_DEV);
    if (d.empty())
        return -1;
    std::string of = "of=" + d, in = std::string("if=") + image;
    const char *zero[] = {"dd", "if=/dev/zero", of.c_str(), "bs=1k", "seek=768", "conv=fsync", "count=8", nullptr};
    const char *write[] = {"dd", in.c_str(), of.c_str(), "bs=512", "seek=2", "conv=fsync", nullptr};
    return run(zero) == 0 && run(write) == 0 ? 0 : -1;
}

int fwt_bootEnable(void) {
    std::string d = dev(FWT_BOOT_DEV);
    if (d.empty())
        return -1;
    const char *argv[] = {"mmc", "bootpart", "enable", "1", "1", d.c_str(), nullptr};
    return run(argv);
}

int fwt_mkfs(const char *board) {
    std::string d = dev(board);
    if (d.empty())
        return -1;
    const char *argv[] = {"mkfs.ext4", "-F", "-E", "nodiscard", d.c_str(), nullptr};
    return run(argv);
}

int fwt_mount(const char *board, const char *dir) {
    std::string d = dev(board), m = board_pathS(dir);
    if (d.empty())
        return -1;
    const char *argv[] = {"mount", "-t", "ext4", d.c_str(), m.c_str(), nullptr};
    return run(argv);
}

int fwt_checkUpgrade(void) {
    std::string ok = board_pathS("/tmp/okUpgrade"), fail = board_pathS("/tmp/failUpgrade");
    unlink(ok.c_str());
    unlink(fail.c_str());
    std::string script = board_pathS("/ktr1/check_upgrade");
    const char *argv[] = {"sh", script.c_str(), nullptr};
    usb_run(argv);
    usb_sleepMs(1000);
    const char *sync[] = {"sync", nullptr};
    usb_run(sync);
    if (access(fail.c_str(), F_OK) == 0) {
        printf("upgrade fail \n");
        return 1;
    }
    if (access(ok.c_str(), F_OK) == 0)
        printf("upgrade ok \n");
    return 0;
}

void fwt_reboot(void) { ktr_watchdog(); }
