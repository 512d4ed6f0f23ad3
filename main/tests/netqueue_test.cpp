// The fixed queue of network users: its capacity, its order, and a giver and a
// taker on two threads that neither lose nor repeat an entry.
#include <gtest/gtest.h>
#include <string.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

#include "netusers.h"
#include "system.h"

Shared<int> g_running{1};
TmSystem g_tmSystem;
WdTimer g_wdTimer;

namespace {

std::unique_ptr<NetQueue> freshQueue() {
    std::unique_ptr<NetQueue> q(new NetQueue);
    netInitQueue(q.get());
    return q;
}

void entryOf(uint32_t n, uint8_t e[NETQ_ENTRY_SIZE]) {
    memset(e, 0, NETQ_ENTRY_SIZE);
    memcpy(e, &n, 4);
    memcpy(e + NETQ_ENTRY_SIZE - 4, &n, 4);
}

uint32_t numberOf(const uint8_t e[NETQ_ENTRY_SIZE]) {
    uint32_t a, b;
    memcpy(&a, e, 4);
    memcpy(&b, e + NETQ_ENTRY_SIZE - 4, 4);
    EXPECT_EQ(a, b);
    return a;
}

} // namespace

TEST(NetQueue, HoldsOneEntryLessThanItsSlotsAndDropsBeyond) {
    auto q = freshQueue();
    uint8_t e[NETQ_ENTRY_SIZE];
    EXPECT_TRUE(netIsEmpty(q.get()));
    for (uint32_t i = 0; i < NETQ_SIZE - 1; i++) {
        entryOf(i, e);
        ASSERT_EQ(netEnqueue(q.get(), e), 0) << i;
    }
    EXPECT_TRUE(netIsFull(q.get()));
    entryOf(99999, e);
    EXPECT_EQ(netEnqueue(q.get(), e), -1);
    EXPECT_EQ(q->count, NETQ_SIZE - 1);
    for (uint32_t i = 0; i < NETQ_SIZE - 1; i++) {
        ASSERT_EQ(netDequeue(q.get(), e), 1);
        ASSERT_EQ(numberOf(e), i);
    }
    EXPECT_EQ(netDequeue(q.get(), e), 0);
    EXPECT_EQ(q->count, 0);
    EXPECT_TRUE(netIsEmpty(q.get()));
}

TEST(NetQueue, GiverAndTakerOnTwoThreadsKeepEveryEntryOnce) {
    auto q = freshQueue();
    const uint32_t total = 200000;
    std::vector<uint8_t> seen(total, 0);
    std::thread giver([&] {
        uint8_t e[NETQ_ENTRY_SIZE];
        for (uint32_t i = 0; i < total;) {
            entryOf(i, e);
            if (netEnqueue(q.get(), e) == 0)
                i++;
            else
                std::this_thread::yield();
        }
    });
    uint32_t taken = 0, last = 0;
    bool ordered = true;
    uint8_t e[NETQ_ENTRY_SIZE];
    while (taken < total) {
        if (!netDequeue(q.get(), e)) {
            std::this_thread::yield();
            continue;
        }
        uint32_t n = numberOf(e);
        ASSERT_LT(n, total);
        if (taken && n != last + 1)
            ordered = false;
        last = n;
        seen[n]++;
        taken++;
    }
    giver.join();
    EXPECT_TRUE(ordered);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), (long)total);
    EXPECT_EQ(q->count, 0);
    EXPECT_EQ(netDequeue(q.get(), e), 0);
}
