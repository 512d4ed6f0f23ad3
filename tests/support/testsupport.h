// Helpers for black-box tests: a simulated board per test, programs started
// as the board starts them, raw queue access, and waiting with time-outs.
#pragma once
#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "term/records.h"

namespace tt {

// Source tree and build output, from the test environment.
std::string sourceDir();
std::string binDir();

// Reads a whole file; empty when missing.
std::string readFile(const std::string &path);
bool writeFile(const std::string &path, const std::string &data);
bool fileExists(const std::string &path);
// Resident memory (VmRSS, kB) of a process, this one when pid is 0; -1 when unknown.
long rssKb(pid_t pid = 0);

// The monotonic clock in seconds, as the board traces stamp their lines.
double nowMono();

// Polls pred every 10 ms until it holds or the time-out passes.
bool waitFor(const std::function<bool()> &pred, std::chrono::milliseconds timeout);

// A simulated board of its own under a fresh temporary folder; sets TERM_ROOT
// for this process and its children; removed at the end of the test.
class Board {
  public:
    Board();
    ~Board();
    Board(const Board &) = delete;
    Board &operator=(const Board &) = delete;
    const std::string &root() const { return root_; }
    std::string path(const std::string &boardPath) const { return root_ + boardPath; }
    // Runs sim/board ROOT VERB ARGS...; returns the exit status.
    int act(const std::vector<std::string> &verbAndArgs) const;
    // Lines of $ROOT/tmp/board-tools.log.
    std::vector<std::string> toolLog() const;
    // Monotonic stamps (seconds) of the lines "STAMP event" of a board trace
    // at or after `since` (the GPIO trace unless another file is named).
    std::vector<double> traceTimes(const std::string &event, double since,
                                   const std::string &file = "/tmp/board-trace.log") const;

  private:
    std::string root_;
};

// A program of the system started by this test (never any other process).
class Process {
  public:
    Process() = default;
    ~Process();
    Process(const Process &) = delete;
    Process &operator=(const Process &) = delete;
    // Starts binDir()/name with args; stdout and stderr go to a file.
    bool start(const std::string &name, const std::vector<std::string> &args = {});
    pid_t pid() const { return pid_; }
    bool running();
    void signal(int sig);
    // Waits for the exit; returns the exit status, 128 + signal, or -1 on time-out.
    int wait(std::chrono::milliseconds timeout);
    // What the program printed so far.
    std::string output() const;
    bool waitOutput(const std::string &text, std::chrono::milliseconds timeout) const;

  private:
    pid_t pid_ = -1;
    int status_ = -1;
    std::string log_;
};

// A running (not zombie) process of this sandbox with that exact name; -1.
pid_t pidOf(const std::string &name);

// Counts SIGUSR1 received by this process (the launcher's "ready" signal).
void catchUsr1();
int usr1Count();

// Raw access to the two queues, as a daemon would see them.
int queueId(int key);  // opens (creating) the queue
bool queueSend(int key, const MsgQPacket &pkt);
// Receives a message of mtype (0: any) within the time-out; got = bytes after mtype.
bool queueRecv(int key, long mtype, MsgQPacket &out, std::chrono::milliseconds timeout,
               int *got = nullptr);
bool queueExists(int key);
// Removes both queues and the shared block of this sandbox (left by an
// earlier case of the same test program).
void removeTerminalIpc();
MsgQPacket makePacket(int mtype, int cmd, uint8_t p1 = 0, uint8_t p2 = 0,
                      const std::vector<uint8_t> &data = {});

} // namespace tt
