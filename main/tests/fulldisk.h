// A small tmpfs over the board's /mnt/data, for the tests of a full data
// partition. It is mounted only in this test's own user and mount namespace
// (the sandbox every test runs in), never in the host's, and unmounted at the
// end of the test.
#pragma once
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testsupport.h"

namespace fulldisk {

class DataPartition {
  public:
    ~DataPartition() {
        if (!dir_.empty())
            umount2(dir_.c_str(), MNT_DETACH);
    }
    // Empty when mounted; else why not (the test then skips).
    std::string mount(const std::string &dir, size_t bytes) {
        // The initial user namespace maps every uid: outside the sandbox.
        std::string map = tt::readFile("/proc/self/uid_map");
        if (map.empty() || map.find("4294967295") != std::string::npos)
            return "not inside a user namespace of its own (run it through ctest, inside sim/sandbox)";
        std::string opts = "size=" + std::to_string(bytes) + ",mode=0755";
        if (::mount("tmpfs", dir.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, opts.c_str()) != 0)
            return std::string("tmpfs not mounted: ") + strerror(errno);
        dir_ = dir;
        return "";
    }
    // The board's /mnt/data as a partition of its own with the folders a
    // start of the terminal finds there; empty, or why not mounted (as mount).
    std::string mountBoardData(const tt::Board &board, size_t bytes) {
        std::string why = mount(board.path("/mnt/data"), bytes);
        for (const char *d : {"logData", "db_user1", "db_user2", "db_backup", "db_log1", "db_log2", "user", "thumb",
                              "Images", "input", "temp"}) {
            if (why.empty() && ::mkdir(board.path(std::string("/mnt/data/") + d).c_str(), 0755) != 0)
                ADD_FAILURE() << "no folder " << d << ": " << strerror(errno);
        }
        return why;
    }
    // Writes a filler file until the partition takes no more.
    bool fill() {
        int fd = open((dir_ + "/.filler").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        std::vector<char> block(4096, 'f');
        for (size_t size = block.size(); size > 0;)
            if (write(fd, block.data(), size) <= 0)
                size /= 2;
        close(fd);
        return true;
    }
    // Space back.
    void release() { unlink((dir_ + "/.filler").c_str()); }

  private:
    std::string dir_;
};

} // namespace fulldisk
