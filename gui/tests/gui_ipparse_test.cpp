// The dotted-address reader of the TCP/IP screen, case by case.
#include <gtest/gtest.h>

#include <string>

#include "guitest.h"
#include "tcp_window.h"

namespace {

struct Case {
    const char *text;
    int result;
    int a, b, c, d;  // checked when result is 1
};

TEST(IpParse, ReadsFourGroupsOnlyWithExactlyThreeDots) {
    const Case cases[] = {
        {"192.168.0.10", 1, 192, 168, 0, 10},
        {"1..3.", 1, 1, 0, 3, 0},          // empty groups are 0
        {"0.0.0.0", 1, 0, 0, 0, 0},
        {"9999999.1.1.1", 1, 9999999, 1, 1, 1},  // seven digits still fit
        {"300.1.1.1", 1, 300, 1, 1, 1},    // ranges are the caller's
        {"", 0, 0, 0, 0, 0},
        {"1.2.3", 0, 0, 0, 0, 0},
        {"1.2.3.4.5", 0, 0, 0, 0, 0},
        {"1.2.3.a", 0, 0, 0, 0, 0},
        {"1.2 .3.4", 0, 0, 0, 0, 0},
        {"12345678.1.1.1", 0, 0, 0, 0, 0},  // an eighth digit
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        std::string text = c.text;
        int a = -1, b = -1, cc = -1, d = -1;
        EXPECT_EQ(parsingIpAddress(&text[0], &a, &b, &cc, &d), c.result);
        if (c.result == 1) {
            EXPECT_EQ(a, c.a);
            EXPECT_EQ(b, c.b);
            EXPECT_EQ(cc, c.c);
            EXPECT_EQ(d, c.d);
        }
    }
    EXPECT_EQ(parsingIpAddress(nullptr, nullptr, nullptr, nullptr, nullptr), 0);
}

} // namespace
