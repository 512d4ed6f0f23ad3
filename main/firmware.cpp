// Firmware installation: signature check, staging, and the installation
// steps with their progress frames.
#include "firmware.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <stdio.h>
#include <string.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "ctrllog.h"
#include "events.h"
#include "firmwaretarget.h"
#include "guilink.h"
#include "msgqserver.h"
#include "system.h"
#include "term/board.h"
#include "term/codes.h"
#include "term/dlog.h"
#include "term/sysutil.h"
#include "usbarchive.h"
#include "usbstick.h"

#define FW_STAGE "/mnt/data/.fwstage"
#define FW_DIR "/fw"
#define FW_BUNDLE "ktr01.tar.bz2"
#define FW_ROOTFS "rootfs.tar.bz2"
#define FW_INPUT "/mnt/data/input"
#define FW_INPUT_LOCK ".lock"
#define FW_NET_BUSY 10
#define FW_DONE_TEXT "f/w upgrade done. reboot"
#define SIG_SUFFIX ".sig"
#define ED25519_SIG_SIZE 64

namespace {

std::mutex g_keyMutex;
std::string g_keyPath = FW_PUBLIC_KEY_DEFAULT;

std::string real(const std::string &board) { return board_pathS(board); }

bool isFile(const std::string &p) {
    struct stat st;
    return lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool endsWith(const std::string &s, const char *suffix) {
    size_t n = strlen(suffix);
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

enum Piece { P_BUNDLE, P_BOOT, P_KERNEL, P_DTB, P_ROOTFS, P_APP, P_COUNT };
const char *const kPrefix[P_COUNT] = {FW_BUNDLE, "u-boot.imx", "zImage", "ktr.dtb", FW_ROOTFS, "ktr1.tar.bz2"};
const bool kArchive[P_COUNT] = {true, false, false, false, true, true};

// Staged and verified copies, by piece; empty when absent.
struct Pieces {
    std::string file[P_COUNT];
    bool has(Piece p) const { return !file[p].empty(); }
    bool any() const {
        for (auto &f : file)
            if (!f.empty())
                return true;
        return false;
    }
};

// A file and its signature opened for staging: the signature's bytes already
// read (and its size checked), the file measured, nothing copied yet.
struct Source {
    int fd = -1;
    unsigned long long size = 0;
    uint8_t sig[ED25519_SIG_SIZE];
    std::string name;
    Source() = default;
    Source(const Source &) = delete;
    Source &operator=(const Source &) = delete;
    ~Source() {
        if (fd >= 0)
            close(fd);
    }
};

int openPair(const std::string &from, Source &out);
void restart(void);
int lockInputFolder(void);
bool fitsDataPartition(const std::vector<const Source *> &all);
int stageSource(const Source &s, const std::string &to);

int copyPlain(const std::string &from, const std::string &to) {
    const char *argv[] = {"cp", "--", from.c_str(), to.c_str(), nullptr};
    return usb_run(argv) == 0 ? 0 : -1;
}

// A staged piece: verified, and an archive only with members that may be
// unpacked. 0 or -1.
int acceptPiece(Piece p, const std::string &file, const std::string &sig) {
    if (fw_verify(file.c_str(), sig.c_str()) != 0)
        return -1;
    if (kArchive[p] && usbArchiveCheck(file.c_str(), ARCHIVE_BZIP2, "", 1) != 0)
        return -1;
    return 0;
}

// Every recognised file of the folder and its signature copied into the
// staging folder and checked there, before anything is installed.
int stageFolder(const std::string &folder, Pieces &out) {
    std::vector<std::string> names;
    if (DIR *d = opendir(folder.c_str())) {
        // errno tells a read error from the end of the folder.
        while (struct dirent *e = (errno = 0, readdir(d)))
            if (e->d_name[0] != '.')
                names.push_back(e->d_name);
        int err = errno;
        closedir(d);
        if (err != 0) {
            printf("[INFO]\t%4d:Err- reading %s: %s %s\n", __LINE__, folder.c_str(), strerror(err), __func__);
            return -1;
        }
    } else {
        return -1;
    }
    std::sort(names.begin(), names.end());
    // Every piece opened and measured first: nothing is staged unless all fit.
    Source src[P_COUNT];
    std::vector<const Source *> all;
    for (const std::string &n : names) {
        if (endsWith(n, SIG_SUFFIX))
            continue;
        for (int p = 0; p < P_COUNT; p++) {
            if (n.compare(0, strlen(kPrefix[p]), kPrefix[p]) != 0 || src[p].fd >= 0)
                continue;
            printf("[INFO]\t%4d: firmware file %s %s\n", __LINE__, n.c_str(), __func__);
            if (openPair(folder + "/" + n, src[p]) != 1) {
                printf("[INFO]\t%4d:Err- firmware file %s refused %s\n", __LINE__, n.c_str(), __func__);
                return -1;
            }
            all.push_back(&src[p]);
        }
    }
    if (!fitsDataPartition(all))
        return -1;
    std::string stage = real(FW_STAGE);
    usb_removeTree(stage);
    mkdir(stage.c_str(), 0700);
    for (int p = 0; p < P_COUNT; p++) {
        if (src[p].fd < 0)
            continue;
        std::string file = stage + "/" + kPrefix[p];
        if (stageSource(src[p], file) != 1 || acceptPiece((Piece)p, file, file + SIG_SUFFIX) != 0) {
            printf("[INFO]\t%4d:Err- firmware file %s refused %s\n", __LINE__, src[p].name.c_str(), __func__);
            return -1;
        }
        out.file[p] = file;
    }
    return 0;
}

void fwFrame(uint8_t p1, uint8_t p2) { SendMsgToGUI(MQ_MGUI_USB_FWUPGRADE, p1, p2, 0, nullptr); }


void failAndRestart(bool afterMarker) {
    if (!afterMarker)
        fwFrame(1, 100);
    unlink(real(FW_DIR "/" FW_BUNDLE).c_str());
    usb_sleepMs(2000);
    fwFrame(0, 0);
    SendMsgTo_alsaPlay(203, 0);
    sql_insert_t_ctrl_log(nullptr, CTRL_SET_DEVICE, CTRLTXT_FW_FAIL);
    restart();
}

void syncAll(void) {
    const char *argv[] = {"sync", nullptr};
    usb_run(argv);
}

// The bundle into /fw, copied once more when it is still missing.
int installBundle(const std::string &staged) {
    std::string fw = real(FW_DIR), target = fw + "/" FW_BUNDLE;
    mkdir(fw.c_str(), 0755);
    printf("[INFO]\t%4d: %s\n %s\n", __LINE__, target.c_str(), __func__);
    int rc = copyPlain(staged, target);
    syncAll();
    if (!isFile(target))
        rc = copyPlain(staged, target);
    return rc;
}

int unpackInto(const std::string &archive, const char *boardDir) {
    return usbArchiveUnpack(archive.c_str(), ARCHIVE_BZIP2, real(boardDir).c_str(), "", 1);
}

int copyInto(const std::string &file, const char *boardDir, const char *name) {
    return copyPlain(file, real(boardDir) + "/" + name);
}

// The installation after the checks; false when the stick went or a step
// failed (then the failure sequence runs).
bool installSteps(const Pieces &pc) {
    auto alive = [] { return usb_present() != 0; };
    if (!alive())
        return false;
    fwFrame(10, 20);
    if (pc.has(P_BUNDLE)) {
        if (installBundle(pc.file[P_BUNDLE]) != 0 || unpackInto(real(FW_DIR "/" FW_BUNDLE), "/tmp") != 0)
            return false;
    } else {
        usb_sleepMs(2000);
    }
    if (!alive())
        return false;
    if (pc.has(P_BOOT)) {
        printf("[INFO]\t%4d: ------------ u-boot.imx %s\n", __LINE__, __func__);
        if (fwt_bootReadOnly(0) != 0 || fwt_bootWrite(pc.file[P_BOOT].c_str()) != 0)
            return false;
        if (fwt_bootReadOnly(1) != 0 || fwt_bootEnable() != 0)
            return false;
    }
    if (!alive())
        return false;
    if (pc.has(P_KERNEL) || pc.has(P_DTB)) {
        fwFrame(10, 25);
        if (fwt_mount(FWT_KERNEL_DEV, FWT_KERNEL_DIR) != 0)
            return false;
        if (pc.has(P_KERNEL)) {
            printf("[INFO]\t%4d: ------------ copy_kernel, dtb %s\n", __LINE__, __func__);
            if (copyInto(pc.file[P_KERNEL], FWT_KERNEL_DIR, "zImage") != 0)
                return false;
        }
        fwFrame(10, 30);
        if (pc.has(P_DTB) && copyInto(pc.file[P_DTB], FWT_KERNEL_DIR, "imx6q-ktr.dtb") != 0)
            return false;
    } else {
        fwFrame(10, 30);
    }
    if (!alive())
        return false;
    const bool rootfs = pc.has(P_ROOTFS);
    if (rootfs && fwt_mkfs(FWT_ROOT_DEV) != 0)
        return false;
    if (!rootfs && !pc.has(P_APP)) {
        fwFrame(10, 40);
        usb_sleepMs(3000);
    } else {
        if (!alive() || fwt_mount(FWT_ROOT_DEV, FWT_ROOT_DIR) != 0)
            return false;
        if (pc.has(P_APP)) {
            usb_sleepMs(2000);
            fwFrame(10, 40);
            printf(" ------------ copy_ktr1 \n");
            usb_sleepMs(2000);
            if (unpackInto(pc.file[P_APP], FWT_ROOT_DIR) != 0)
                return false;
            usb_sleepMs(2000);
        } else {
            fwFrame(10, 40);
            usb_sleepMs(3000);
        }
    }
    if (!alive())
        return false;
    fwFrame(10, 50);
    usb_sleepMs(2000);
    fwFrame(10, 60);
    if (rootfs) {
        printf(" ------------ copy_rfs \n");
        usb_sleepMs(3000);
        fwFrame(10, 70);
        if (unpackInto(pc.file[P_ROOTFS], FWT_ROOT_DIR) != 0)
            return false;
        fwFrame(10, 80);
        usb_sleepMs(3000);
    } else {
        usb_sleepMs(2000);
        fwFrame(10, 70);
        usb_sleepMs(2000);
        fwFrame(10, 80);
        usb_sleepMs(2000);
    }
    return alive();
}

} // namespace

std::string fw_publicKeyPath(void) {
    std::lock_guard<std::mutex> l(g_keyMutex);
    return g_keyPath;
}

int fw_setPublicKeyPath(const char *boardPath) {
    if (!boardPath || boardPath[0] != '/')
        return -1;
    std::lock_guard<std::mutex> l(g_keyMutex);
    g_keyPath = boardPath;
    return 0;
}

int fw_verify(const char *fileReal, const char *sigReal) {
    int ok = 0;
    EVP_PKEY *key = nullptr;
    if (FILE *k = fopen(real(fw_publicKeyPath()).c_str(), "r")) {
        key = PEM_read_PUBKEY(k, nullptr, nullptr, nullptr);
        fclose(k);
    }
    uint8_t sig[ED25519_SIG_SIZE + 1];
    size_t sigLen = 0;
    if (FILE *s = fopen(sigReal, "rb")) {
        sigLen = fread(sig, 1, sizeof sig, s);
        fclose(s);
    }
    int fd = open(fileReal, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    struct stat st;
    if (key && EVP_PKEY_id(key) == EVP_PKEY_ED25519 && sigLen == ED25519_SIG_SIZE && fd >= 0 &&
        fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        // Mapped read-only: the bundle is never copied into memory.
        size_t size = (size_t)st.st_size;
        void *map = size ? mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0) : nullptr;
        if (size == 0 || map != MAP_FAILED) {
            EVP_MD_CTX *ctx = EVP_MD_CTX_new();
            static const uint8_t empty = 0;
            ok = ctx && EVP_DigestVerifyInit(ctx, nullptr, nullptr, nullptr, key) == 1 &&
                 EVP_DigestVerify(ctx, sig, sigLen, size ? (const uint8_t *)map : &empty, size) == 1;
            EVP_MD_CTX_free(ctx);
            if (size)
                munmap(map, size);
        }
    }
    if (fd >= 0)
        close(fd);
    EVP_PKEY_free(key);
    if (!ok)
        printf("[INFO]\t%4d:Err- signature of %s does not verify%s %s\n", __LINE__, fileReal,
               key ? "" : " (no public key)", __func__);
    return ok ? 0 : -1;
}

namespace {

void usbInstall(std::vector<uint8_t> payload) {
    const uint16_t len = (uint16_t)payload.size();
    const uint8_t *data = payload.empty() ? nullptr : payload.data();
    // Downloads wait for a stick's installation as for a network one.
    struct Held {
        int fd = lockInputFolder();
        ~Held() {
            if (fd >= 0)
                close(fd);
        }
    } lock;
    std::string folder;
    struct stat st;
    Pieces pc;
    if (!usb_present() || usb_linkPath(data, len, folder) != 0 || stat(folder.c_str(), &st) != 0 ||
        !S_ISDIR(st.st_mode) || lock.fd < 0 || stageFolder(folder, pc) != 0) {
        printf("[INFO]\t%4d:-------menuUSB_fwUpgrade------ %d , %d %s\n", __LINE__, usb_present(), (int)len,
               __func__);
        usb_removeTree(real(FW_STAGE));
        fwFrame(1, 0);
        return;
    }
    fwFrame(10, 0);
    for (const char *d : {FWT_KERNEL_DIR, FWT_ROOT_DIR, FW_DIR})
        mkdir(real(d).c_str(), 0755);
    fwFrame(10, 10);
    usb_sleepMs(3000);
    if (!installSteps(pc)) {
        failAndRestart(false);
        return;
    }
    fwFrame(10, 90);
    bool failed = false;
    if (pc.has(P_ROOTFS)) {
        // A new root file system starts with an empty data partition.
        std::string data = real("/mnt/data");
        if (DIR *d = opendir(data.c_str())) {
            while (struct dirent *e = (errno = 0, readdir(d)))
                if (strcmp(e->d_name, ".") && strcmp(e->d_name, ".."))
                    usb_removeTree(data + "/" + e->d_name);
            if (errno != 0)
                printf("[INFO]\t%4d:Err- reading %s: %s %s\n", __LINE__, data.c_str(), strerror(errno), __func__);
            closedir(d);
        }
        usb_sleepMs(1000);
        syncAll();
    } else {
        failed = fwt_checkUpgrade() == 1;
    }
    usb_removeTree(real(FW_STAGE));
    fwFrame(failed ? 1 : 0, 100);
    if (failed) {
        failAndRestart(true);
        return;
    }
    sql_insert_t_ctrl_log(nullptr, CTRL_SET_DEVICE, FW_DONE_TEXT);
    restart();
}

} // namespace

// ---- One installation at a time, off the link -----------------------------------------

namespace {

void netAnswer(uint8_t p1, uint8_t p2) { SendMsgToGUI(MQ_MGUI_NET_FWUPGRADE, p1, p2, 0, nullptr); }

// Held from the request to the installation's end, and for good once a
// restart was asked for: the terminal is about to go down.
std::atomic<bool> g_installing{false};
std::atomic<bool> g_restarting{false};

bool takeInstallation(void) {
    bool idle = false;
    return g_installing.compare_exchange_strong(idle, true);
}

void giveInstallation(void) {
    if (!g_restarting)
        g_installing = false;
}

// The installation on a thread of its own, so the link goes on answering
// the screen meanwhile; the caller holds the installation. False (given
// back) when no thread can be made.
bool runApart(std::function<void()> job) {
    try {
        std::thread([job] {
            job();
            giveInstallation();
        }).detach();
        return true;
    } catch (const std::system_error &e) {
        printf("[INFO]\t%4d:Err- firmware installation not started: %s %s\n", __LINE__, e.what(), __func__);
        giveInstallation();
        return false;
    }
}

void restart(void) {
    g_restarting = true;
    SendMsgToID(MSGQ_ID_IO, MQ_MEVENT_DEVICE_CONTROL, 0, 1, 0, nullptr);
    SetLogFileSave();
    SendMsgTo_alsaPlay(206, 0);
    usb_sleepMs(5000);
    fwt_reboot();
}

} // namespace

void menuUSB_fwUpgrade(uint16_t len, const uint8_t *data) {
    if (!takeInstallation()) {
        printf("[INFO]\t%4d:MAIN(0):firmware installation busy %s\n", __LINE__, __func__);
        fwFrame(1, 0);
        return;
    }
    std::vector<uint8_t> payload(data, data + (data ? len : 0));
    if (!runApart([payload] { usbInstall(payload); }))
        fwFrame(1, 0);
}

// ---- Network ------------------------------------------------------------------------

namespace {

void removePair(const std::string &file) {
    unlink(file.c_str());
    unlink((file + SIG_SUFFIX).c_str());
}

// A whole write over short counts and signals: 0 or -1.
int writeFull(int fd, const void *buf, size_t n) {
    for (size_t done = 0; done < n;) {
        ssize_t w = write(fd, (const char *)buf + done, n - done);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return -1;
        done += (size_t)w;
    }
    return 0;
}

// Opened without following a link and without waiting on a pipe; -1 with
// errno when it is not a regular file.
int openRegular(const std::string &path, struct stat &st) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return -1;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

// The file and its signature "<file>.sig" opened by one open each (never
// through a link); the signature read whole, and it must be the 64 bytes of
// one signature. Everything after this reads the opened files, so a file
// renamed over the name later changes nothing. 1 opened, 0 the file absent,
// -1 refused.
int openPair(const std::string &from, Source &out) {
    struct stat st;
    int fd = openRegular(from, st);
    if (fd < 0) {
        if (errno == ENOENT)
            return 0;
        printf("[INFO]\t%4d:Err- %s cannot be read %s\n", __LINE__, from.c_str(), __func__);
        return -1;
    }
    out.fd = fd;
    out.size = (unsigned long long)st.st_size;
    out.name = from;
    struct stat ss;
    int sfd = openRegular(from + SIG_SUFFIX, ss);
    bool ok = sfd >= 0 && ss.st_size == ED25519_SIG_SIZE;
    if (ok) {
        // One read of a small regular file takes it whole; a 65th byte would
        // be a file that grew.
        uint8_t buf[ED25519_SIG_SIZE + 1];
        ok = read(sfd, buf, sizeof buf) == ED25519_SIG_SIZE;
        memcpy(out.sig, buf, sizeof out.sig);
    }
    if (sfd >= 0)
        close(sfd);
    if (!ok) {
        printf("[INFO]\t%4d:Err- %s has no signature of %d bytes %s\n", __LINE__, from.c_str(), ED25519_SIG_SIZE,
               __func__);
        return -1;
    }
    return 1;
}

// The staged copies go onto the data partition: all of them together must
// leave it the reserve an import keeps.
bool fitsDataPartition(const std::vector<const Source *> &all) {
    unsigned long long need = 0;
    for (const Source *s : all)
        need += s->size + ED25519_SIG_SIZE;
    unsigned long long budget = usb_dataBudget();
    if (need <= budget)
        return true;
    printf("[INFO]\t%4d:Err- firmware of %llu bytes does not fit the data partition (%llu free above its reserve) "
           "%s\n", __LINE__, need, budget, __func__);
    return false;
}

// The opened file copied into `to` (no more than it measured: a file that
// grew since is refused) and its signature into `to`.sig. 1 staged, -1 failed.
int stageSource(const Source &s, const std::string &to) {
    const std::string sigTo = to + SIG_SUFFIX;
    int rc = -1;
    unlink(sigTo.c_str());
    int out = open(sigTo.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (out >= 0) {
        rc = writeFull(out, s.sig, sizeof s.sig) == 0 ? 1 : -1;
        if (fsync(out) != 0 || close(out) != 0)
            rc = -1;
    }
    if (rc == 1) {
        unlink(to.c_str());
        out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        rc = out >= 0 && lseek(s.fd, 0, SEEK_SET) == 0 ? 1 : -1;
        char buf[65536];
        for (unsigned long long left = s.size + 1; rc == 1;) {
            ssize_t n = read(s.fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR)
                continue;
            if (n == 0)
                break;
            if (n < 0 || (unsigned long long)n >= left || writeFull(out, buf, (size_t)n) != 0)
                rc = -1;
            else
                left -= (unsigned long long)n;
        }
        if (out >= 0 && (fsync(out) != 0 || close(out) != 0))
            rc = -1;
    }
    if (rc < 0) {
        unlink(to.c_str());
        unlink(sigTo.c_str());
        printf("[INFO]\t%4d:Err- %s cannot be staged %s\n", __LINE__, s.name.c_str(), __func__);
    }
    return rc;
}

// The bundle and the root file system of a folder opened, held against the
// data partition and staged, in that order; each 1 staged, 0 absent, -1
// refused (both -1 when together they do not fit). False when not all of
// them were staged.
bool stageNetwork(const std::string &dir, const std::string &stage, int &hasB, int &hasR) {
    Source b, r;
    usb_stepPoint("network: open");
    hasB = openPair(dir + "/" FW_BUNDLE, b);
    hasR = openPair(dir + "/" FW_ROOTFS, r);
    if (hasB < 0 || hasR < 0)
        return false;
    std::vector<const Source *> all;
    for (const Source *s : {&b, &r})
        if (s->fd >= 0)
            all.push_back(s);
    if (!fitsDataPartition(all)) {
        hasB = hasB ? -1 : 0;
        hasR = hasR ? -1 : 0;
        return false;
    }
    usb_removeTree(stage);
    mkdir(stage.c_str(), 0700);
    usb_stepPoint("network: stage bundle");
    if (hasB == 1 && stageSource(b, stage + "/" FW_BUNDLE) != 1)
        hasB = -1;
    usb_stepPoint("network: stage rootfs");
    if (hasR == 1 && stageSource(r, stage + "/" FW_ROOTFS) != 1)
        hasR = -1;
    return hasB >= 0 && hasR >= 0;
}

// None while the user interface writes into the download folder (it holds a
// shared lock on this file meanwhile).
int lockInputFolder(void) {
    std::string dir = real(FW_INPUT);
    mkdir(dir.c_str(), 0755);
    int fd = open((dir + "/" FW_INPUT_LOCK).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// The network installation; the caller holds the installation.
void netInstall(void) {
    int lock = lockInputFolder();
    if (lock < 0) {
        printf("[INFO]\t%4d:MAIN(0):download folder in use: firmware installation busy %s\n", __LINE__, __func__);
        netAnswer(0, FW_NET_BUSY);
        return;
    }
    std::string bundle = real(FW_INPUT "/" FW_BUNDLE), rootfs = real(FW_INPUT "/" FW_ROOTFS);
    std::string stage = real(FW_STAGE);
    const std::string sBundle = stage + "/" FW_BUNDLE, sRootfs = stage + "/" FW_ROOTFS;
    int hasB = 0, hasR = 0;
    bool staged = stageNetwork(real(FW_INPUT), stage, hasB, hasR);
    usb_stepPoint("network: verify");
    // Every present file must verify, or nothing is installed.
    if (staged && hasB == 1 && acceptPiece(P_BUNDLE, sBundle, sBundle + SIG_SUFFIX) != 0)
        hasB = -1;
    if (staged && hasR == 1 && acceptPiece(P_ROOTFS, sRootfs, sRootfs + SIG_SUFFIX) != 0)
        hasR = -1;
    if ((hasB == 0 && hasR == 0) || hasB < 0 || hasR < 0 || !staged) {
        // A refused file goes; one not refused beside it stays.
        if (hasB < 0)
            removePair(bundle);
        if (hasR < 0)
            removePair(rootfs);
        usb_removeTree(stage);
        close(lock);
        netAnswer(0, 1);
        return;
    }
    // The staged copies are what is installed; the downloads go.
    removePair(bundle);
    removePair(rootfs);
    if (hasR) {
        mkdir(real(FWT_ROOT_DIR).c_str(), 0755);
        printf("[INFO]\t%4d:MAIN(0):remote *****\tfwUpgrade %s.\n %s\n", __LINE__, rootfs.c_str(), __func__);
        g_fwNetInstalling = 1;
        netAnswer(2, 0);
    }
    bool failed = false;
    if (hasB) {
        usb_stepPoint("network: bundle to /fw");
        printf("[INFO]\t%4d:MAIN(0):remote *****\tfwUpgrade %s.\n %s\n", __LINE__, bundle.c_str(), __func__);
        failed = installBundle(sBundle) != 0;
    }
    if (hasR && !failed) {
        usb_stepPoint("network: new root partition");
        failed = fwt_mkfs(FWT_ROOT_DEV) != 0 || fwt_mount(FWT_ROOT_DEV, FWT_ROOT_DIR) != 0;
        if (!failed) {
            usb_stepPoint("network: unpack rootfs");
            printf("[INFO]\t%4d: ------------ remote copy_rfs \n %s\n", __LINE__, __func__);
            failed = unpackInto(sRootfs, FWT_ROOT_DIR) != 0;
        }
    }
    syncAll();
    usb_removeTree(stage);
    close(lock);
    printf("[INFO]\t%4d:MAIN(0): ***** remote fwUpgrade done. reset.\n %s\n", __LINE__, __func__);
    // A failed step is recorded as such, never as done.
    sql_insert_t_ctrl_log(nullptr, CTRL_SET_DEVICE, failed ? CTRLTXT_FW_FAIL : CTRLTXT_FW_REMOTE_DONE);
    g_restarting = true;
    SendMsgTo_alsaPlay(206, 0);
    usb_sleepMs(3000);
    fwt_reboot();
}

} // namespace

int fw_installing(void) { return g_fwNetInstalling ? 1 : 0; }

void fwUpgrade_network(void) {
    if (!takeInstallation()) {
        printf("[INFO]\t%4d:MAIN(0):firmware installation busy %s\n", __LINE__, __func__);
        netAnswer(0, FW_NET_BUSY);
        return;
    }
    netInstall();
    giveInstallation();
}

int remote_fwUpgrade(uint16_t len, const uint8_t *folder) {
    std::string given = folder && len && !memchr(folder, 0, len) ? std::string((const char *)folder, len) : "";
    std::string dir = given.size() && given[0] == '/' && given.find("/../") == std::string::npos &&
                              !endsWith(given, "/..") ? real(given) : "";
    struct stat st;
    if (dir.empty() || lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        printf("[INFO]\t%4d:MAIN(0):remote f/w folder %s not found %s\n", __LINE__, given.c_str(), __func__);
        return -1;
    }
    if (!takeInstallation())
        return -1;
    std::string stage = real(FW_STAGE);
    const std::string sBundle = stage + "/" FW_BUNDLE, sRootfs = stage + "/" FW_ROOTFS;
    int hasB = 0, hasR = 0;
    bool ok = stageNetwork(dir, stage, hasB, hasR) && (hasB || hasR) &&
              (!hasB || acceptPiece(P_BUNDLE, sBundle, sBundle + SIG_SUFFIX) == 0) &&
              (!hasR || acceptPiece(P_ROOTFS, sRootfs, sRootfs + SIG_SUFFIX) == 0);
    if (ok && hasB) {
        mkdir(real(FW_DIR).c_str(), 0755);
        ok = installBundle(sBundle) == 0 && unpackInto(real(FW_DIR "/" FW_BUNDLE), "/tmp") == 0;
    }
    if (ok && hasR)
        ok = fwt_mkfs(FWT_ROOT_DEV) == 0 && fwt_mount(FWT_ROOT_DEV, FWT_ROOT_DIR) == 0 &&
             unpackInto(sRootfs, FWT_ROOT_DIR) == 0;
    syncAll();
    usb_removeTree(stage);
    giveInstallation();
    if (!ok) {
        printf("[INFO]\t%4d:Err- remote f/w in %s not installed %s\n", __LINE__, given.c_str(), __func__);
        return -1;
    }
    sql_insert_t_ctrl_log(nullptr, CTRL_SET_DEVICE, CTRLTXT_FW_MANAGER_DONE);
    return 0;
}

void menuSetNetwork_Upgrade(uint8_t p1) {
    sql_insert_t_ctrl_log(nullptr, CTRL_SET_DEVICE, CTRLTXT_SET_FW_UPGRADE);
    switch (p1) {
    case 0:
        // Taken here, on the link: a second request is answered busy at once.
        if (!takeInstallation()) {
            printf("[INFO]\t%4d:MAIN(0):firmware installation busy %s\n", __LINE__, __func__);
            netAnswer(0, FW_NET_BUSY);
        } else if (!runApart(netInstall)) {
            netAnswer(0, 1);
        }
        break;
    case 1:
        printf("[INFO]\t%4d:g_tmSystem.firmware_ready = %d  %s\n", __LINE__, (int)g_tmSystem.firmware_ready,
               __func__);
        netAnswer(1, g_tmSystem.firmware_ready ? 2 : 1);
        break;
    case 2:
        // Answering (2, 4) would hold the screen on the upgrade window for good.
        printf("[INFO]\t%4d:MAIN(0):firmware request 2 not answered %s\n", __LINE__, __func__);
        break;
    case 3:
        netAnswer(3, 1);
        usb_sleepMs(1000);
        break;
    default: break;
    }
}
