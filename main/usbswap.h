// Replacing data folders and files as one whole: every target is moved
// aside and its staged copy renamed in, after a journal that names the swap
// was written; the asides go last. term_main's start, before any database
// opens, finishes a swap the journal calls done or rolls back one under way,
// so a power cut at any moment leaves all of the old data or all of the new.
#pragma once
#include <string>
#include <vector>

struct UsbSwapEntry {
    std::string target;  // real path replaced
    std::string staged;  // real path renamed in (same file system)
    std::string keepAs;  // where the old target goes instead of being removed ("": removed)
};

// 0 swapped; -1 when a rename failed (everything put back, logged).
int usbSwap_run(const std::vector<UsbSwapEntry> &entries);
// At start: finishes or rolls back an interrupted swap. 1 when one was found.
int usbSwap_recover(void);
