// Work states and meals through the GUI link with the terminal's clock set
// by the test: the state reported (2902) by mode, weekday and time, the
// evaluations at seconds 0 and 30, the recognition screen's keys, meal
// counting with the one-meal-per-period rule and the meal day across
// midnight.
#include <gtest/gtest.h>

#include "logfixture.h"

using namespace std::chrono_literals;
using peers::Msg;

namespace {

const std::vector<uint8_t> kUidA = {0x04, 0xA1, 0xB2, 0xC3, 0xD4, 0xE5};   // card 04A1B2C3D4E
const std::string kCardA = "04A1B2C3D4E";

// Weekday in 06:00-10:00, out 17:00-06:00; weekend in 08:00-12:00, out 12:00-13:00.
std::vector<uint8_t> workTimes(uint8_t sundayRule) {
    return {6, 0, 10, 0, 17, 0, 6, 0, 8, 0, 12, 0, 12, 0, 13, 0, sundayRule};
}

std::vector<uint8_t> attendanceSettings(uint8_t fixedState) {
    std::vector<uint8_t> a(18, 0);
    a[0] = fixedState;
    return a;
}

// Sends cmd and waits for its reply; the count of 2902 frames just before.
size_t command(peers::Rig &r, int cmd, uint8_t p1, const std::vector<uint8_t> &payload) {
    size_t modes = r.gui.count(MQ_MGUI_MODE);
    size_t n = r.gui.count(cmd + 1000);
    EXPECT_TRUE(r.gui.send(cmd, p1, 0, payload));
    EXPECT_TRUE(r.gui.wait(cmd + 1000, nullptr, n + 1)) << r.main.output();
    return modes;
}

void clockAt(const tt::Board &b, const std::string &when) { ASSERT_EQ(b.act({"set-time", when}), 0); }

const uint8_t kMealsDay[16] = {7, 0, 9, 0, 11, 0, 13, 0, 17, 0, 19, 0, 21, 0, 22, 0};
const uint8_t kMealsNight[16] = {7, 0, 9, 0, 11, 0, 13, 0, 17, 0, 19, 0, 23, 0, 1, 0};

std::vector<uint8_t> mealTimes(const uint8_t w[16]) {
    std::vector<uint8_t> t(w, w + 16);
    t.push_back(0);
    return t;
}

void cafeteria(TmSetEnv &e, const uint8_t w[16]) {
    e.dev_mode = 2;
    memcpy(e.meal_win, w, 16);
    memset(e.meal_off, 0, 4);
    e.meal_second_ok = 0;
    e.meal_door_rule = 0;
    e.devDoorOn = 1;
    e.no_log_refused = 0;
    e.att_nolog_state0 = 0;
}

std::vector<std::string> userRows(const tt::Board &b) {
    return peers::rows(logfix::logMain(b), "SELECT UID, MODE, AUTH FROM USER_LOG WHERE UID='1001' ORDER BY NO;");
}

} // namespace

TEST(WorkState, ByModeWeekdayAndTime) {
    struct Case {
        const char *when;
        uint8_t fixed, sundayRule, state;
    };
    const Case cases[] = {
        {"2026-03-10 05:59:10", 0, 0, 2},   // Tuesday, the out window wraps past midnight
        {"2026-03-10 06:00:10", 0, 0, 1},
        {"2026-03-10 10:00:10", 0, 0, 0},
        {"2026-03-10 17:30:10", 0, 0, 2},
        {"2026-03-14 09:00:10", 0, 0, 1},   // Saturday: weekend windows
        {"2026-03-14 12:30:10", 0, 0, 2},
        {"2026-03-14 07:00:10", 0, 0, 0},
        {"2026-03-15 09:00:10", 0, 0, 0},   // Sunday, rule 0: no state
        {"2026-03-15 09:00:10", 0, 1, 1},   // Sunday with the weekday windows
        {"2026-03-15 12:30:10", 0, 1, 0},
        {"2026-03-15 12:30:10", 0, 2, 2},   // Sunday with the weekend windows
        {"2026-03-10 06:00:10", 3, 0, 2},   // fixed state 3: state 2 all day
        {"2026-03-10 23:00:10", 3, 0, 2},
        {"2026-03-10 06:00:10", 1, 0, 0},
        {"2026-03-10 06:00:10", 5, 0, 4},
    };
    peers::Rig r;
    peers::writeSettings(r.board, [](TmSetEnv &e) { e.dev_mode = 0; });
    ASSERT_NO_FATAL_FAILURE(r.start());
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.when) + " fixed " + std::to_string(c.fixed) + " sunday " +
                     std::to_string(c.sundayRule));
        ASSERT_NO_FATAL_FAILURE(clockAt(r.board, c.when));
        command(r, MQ_GUI_SET_ATTENDANCE, 1, attendanceSettings(c.fixed));
        size_t before = command(r, MQ_GUI_SET_ATTENDANCE_TIME, 1, workTimes(c.sundayRule));
        Msg m;
        ASSERT_TRUE(r.gui.wait(MQ_MGUI_MODE, &m, before + 1));
        EXPECT_EQ(m.p1, c.state);
    }
    // Access mode reports no state.
    std::vector<uint8_t> dev(27, 0);
    dev[6] = 1;
    dev[8] = 1;
    dev[12] = 1;
    size_t before = command(r, MQ_GUI_SET_DEVICE, 1, dev);
    ASSERT_NO_FATAL_FAILURE(clockAt(r.board, "2026-03-10 06:00:28"));
    Msg m;
    ASSERT_TRUE(r.gui.wait(MQ_MGUI_MODE, &m, before + 1, 10s));
    EXPECT_EQ(m.p1, 0);
}

TEST(WorkState, EvaluatedAtSecondsZeroAndThirty) {
    peers::Rig r;
    peers::writeSettings(r.board, [](TmSetEnv &e) { e.dev_mode = 0; });
    ASSERT_NO_FATAL_FAILURE(r.start());
    ASSERT_NO_FATAL_FAILURE(clockAt(r.board, "2026-03-10 05:59:56"));
    size_t before = command(r, MQ_GUI_SET_ATTENDANCE_TIME, 1, workTimes(0));
    Msg m;
    ASSERT_TRUE(r.gui.wait(MQ_MGUI_MODE, &m, before + 1));
    EXPECT_EQ(m.p1, 2);
    // The window changes at 06:00:00 and is reported then.
    ASSERT_TRUE(r.gui.wait(MQ_MGUI_MODE, &m, before + 2, 10s));
    EXPECT_EQ(m.p1, 1);
    // A state other than 0 is repeated at second 30.
    ASSERT_NO_FATAL_FAILURE(clockAt(r.board, "2026-03-10 06:00:26"));
    ASSERT_TRUE(r.gui.wait(MQ_MGUI_MODE, &m, before + 3, 10s));
    EXPECT_EQ(m.p1, 1);
    // Leaving the windows is reported once; 0 after 0 is not repeated.
    ASSERT_NO_FATAL_FAILURE(clockAt(r.board, "2026-03-10 10:00:56"));
    ASSERT_TRUE(r.gui.wait(MQ_MGUI_MODE, &m, before + 4, 10s));
    EXPECT_EQ(m.p1, 0);
    ASSERT_NO_FATAL_FAILURE(clockAt(r.board, "2026-03-10 10:01:27"));
    EXPECT_FALSE(r.gui.wait(MQ_MGUI_MODE, nullptr, before + 5, 6s));
}

TEST(WorkState, KeysSetTheStateLogTheUserAndOpenTheDoor) {
    peers::Rig r;
    peers::writeSettings(r.board, [](TmSetEnv &e) {
        e.dev_mode = 0;
        e.door_open_set = 1;   // door for work-in states only
        e.att_nolog_state0 = 0;
        e.no_log_refused = 0;
    });
    peers::writeUsers(r.board, {{"1001", kCardA, 0x08, "Kim"}});
    peers::setClock(r.board, 2026, 3, 10, 12, 0, 10);   // no window: state 0
    ASSERT_NO_FATAL_FAILURE(r.start());
    ASSERT_TRUE(r.card(peers::cardRecord(kUidA)));
    ASSERT_TRUE(r.gui.wait(MQ_MGUI_AUTH_RESULT));
    // The grant's own row, in state 0.
    ASSERT_TRUE(tt::waitFor([&] { return userRows(r.board).size() == 1; }, 5s));
    EXPECT_EQ(userRows(r.board)[0], "1001|0|1");
    struct Key {
        uint8_t key, state;
        bool door;
        uint32_t sound;
    };
    const Key keys[] = {{16, 1, true, 12}, {17, 2, false, 13}, {19, 4, true, 15}};
    size_t doors = r.io->count(MQ_MEVENT_DOOR_OPEN);
    size_t rows = userRows(r.board).size();
    for (const Key &k : keys) {
        SCOPED_TRACE((int)k.key);
        ASSERT_TRUE(r.gui.send(MQ_GUI_ALARM_BUTTON, k.key, 0));
        ASSERT_TRUE(tt::waitFor([&] { return userRows(r.board).size() == rows + 1; }, 5s)) << r.main.output();
        rows++;
        EXPECT_EQ(userRows(r.board).back(), "1001|" + std::to_string(k.state) + "|1");
        EXPECT_TRUE(r.io->waitIf([&](const Msg &m) {
            return m.cmd == MQ_MEVENT_SOUND_PLAY && m.u32() == k.sound && m.p2 == 1;
        }));
        if (k.door)
            doors++;
        EXPECT_TRUE(tt::waitFor([&] { return r.io->count(MQ_MEVENT_DOOR_OPEN) == doors; }, 3s));
        EXPECT_EQ(r.io->count(MQ_MEVENT_DOOR_OPEN), doors);
    }
    // Confirm keys go to term_io.
    ASSERT_TRUE(r.gui.send(MQ_GUI_ALARM_BUTTON, 1, 0));
    Msg m;
    ASSERT_TRUE(r.io->wait(MQ_MEVENT_CONFIRM_BUTTON, &m));
    EXPECT_EQ(m.p1, 1);
    ASSERT_TRUE(r.gui.send(MQ_GUI_ALARM_BUTTON, 20, 0));
    ASSERT_TRUE(r.io->wait(MQ_MEVENT_CONFIRM_BUTTON, &m, 2));
    EXPECT_EQ(m.p1, 2);
    // A mode key is kept in the settings and told to term_io.
    ASSERT_TRUE(r.gui.send(MQ_GUI_ALARM_BUTTON, 3, 0));
    ASSERT_TRUE(r.io->wait(MQ_MEVENT_AUTH_USER));
    ASSERT_TRUE(tt::waitFor([&] {
        auto rec = logfix::settingsRecord(r.board);
        return rec.size() == SETENV_RECORD_SIZE && rec[272] == 2;
    }, 5s));
}

TEST(Meals, OneMealPerPeriodUnlessAllowed) {
    for (uint8_t secondOk : {0, 1}) {
        SCOPED_TRACE((int)secondOk);
        peers::Rig r;
        peers::writeSettings(r.board, [&](TmSetEnv &e) {
            cafeteria(e, kMealsDay);
            e.meal_second_ok = secondOk;
        });
        peers::writeUsers(r.board, {{"1001", kCardA, 0x08, "Kim"}});
        peers::setClock(r.board, 2026, 3, 10, 12, 0, 10);   // lunch: period 2
        ASSERT_NO_FATAL_FAILURE(r.start());
        size_t before = command(r, MQ_GUI_SET_ATTENDANCE_TIME, 1, mealTimes(kMealsDay));
        Msg m;
        ASSERT_TRUE(r.gui.wait(MQ_MGUI_MODE, &m, before + 1));
        ASSERT_EQ(m.p1, 2);

        for (int meal = 1; meal <= 2; meal++) {
            SCOPED_TRACE(meal);
            ASSERT_TRUE(r.card(peers::cardRecord(kUidA)));
            ASSERT_TRUE(r.gui.wait(MQ_MGUI_AUTH_RESULT, nullptr, (size_t)meal)) << r.main.output();
            // The grant alone writes no row in a meal period.
            EXPECT_EQ(userRows(r.board).size(), (size_t)meal - 1);
            ASSERT_TRUE(r.gui.send(MQ_GUI_ALARM_BUTTON, 32, 1));
            bool refused = meal == 2 && secondOk == 0;
            if (refused) {
                ASSERT_TRUE(r.gui.waitIf([](const Msg &n) {
                    return n.cmd == MQ_MGUI_NOTICE && n.p1 == 22 && n.p2 == 3;
                })) << r.main.output();
                EXPECT_TRUE(r.io->waitIf([](const Msg &s) {
                    return s.cmd == MQ_MEVENT_SOUND_PLAY && s.u32() == 203;
                }));
                EXPECT_EQ(userRows(r.board).size(), 1u);
                EXPECT_EQ(r.io->count(MQ_MEVENT_DOOR_OPEN), 1u);
            } else {
                ASSERT_TRUE(tt::waitFor([&] { return userRows(r.board).size() == (size_t)meal; }, 5s))
                    << r.main.output();
                EXPECT_EQ(userRows(r.board).back(), "1001|2|1");
                EXPECT_TRUE(r.io->wait(MQ_MEVENT_DOOR_OPEN, nullptr, (size_t)meal));
                EXPECT_EQ(r.gui.count(MQ_MGUI_NOTICE), 0u);
            }
            // The result screen closed: the reader takes cards again. The link
            // handles frames in order, so a later reply shows the key was handled.
            ASSERT_TRUE(r.gui.send(MQ_GUI_ALARM_BUTTON, 34, 0));
            command(r, MQ_GUI_GET_USER_LOG_COUNT, 0, {});
        }
    }
}

TEST(Meals, TheMealDayAcrossMidnight) {
    struct Case {
        const char *name;
        const uint8_t *windows;
        int day, hour, minute;        // the terminal's time, 2026-03-dd
        logfix::Row earlier;          // a meal already in the log
        uint8_t period;
        bool refused;
    };
    const Case cases[] = {
        {"after midnight, meal last evening", kMealsNight, 11, 0, 30, {"2026-03-10 23:30:00", "1001", 4}, 4, true},
        {"after midnight, meal before the meal day", kMealsNight, 11, 0, 30, {"2026-03-10 00:45:00", "1001", 4}, 4,
         false},
        {"calendar day, meal yesterday", kMealsDay, 11, 12, 0, {"2026-03-10 12:10:00", "1001", 2}, 2, false},
        {"calendar day, meal today", kMealsDay, 11, 12, 0, {"2026-03-11 11:10:00", "1001", 2}, 2, true},
        {"calendar day, another user", kMealsDay, 11, 12, 0, {"2026-03-11 11:10:00", "1002", 2}, 2, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        peers::Rig r;
        peers::writeSettings(r.board, [&](TmSetEnv &e) { cafeteria(e, c.windows); });
        peers::writeUsers(r.board, {{"1001", kCardA, 0x08, "Kim"}});
        logfix::writeLog(r.board, {c.earlier});
        peers::setClock(r.board, 2026, 3, c.day, c.hour, c.minute, 10);
        ASSERT_NO_FATAL_FAILURE(r.start());
        size_t before = command(r, MQ_GUI_SET_ATTENDANCE_TIME, 1, mealTimes(c.windows));
        Msg m;
        ASSERT_TRUE(r.gui.wait(MQ_MGUI_MODE, &m, before + 1));
        ASSERT_EQ(m.p1, c.period);
        size_t rows = userRows(r.board).size();
        ASSERT_TRUE(r.card(peers::cardRecord(kUidA)));
        ASSERT_TRUE(r.gui.wait(MQ_MGUI_AUTH_RESULT));
        ASSERT_TRUE(r.gui.send(MQ_GUI_ALARM_BUTTON, 33, 1));
        if (c.refused) {
            EXPECT_TRUE(r.gui.waitIf([](const Msg &n) { return n.cmd == MQ_MGUI_NOTICE && n.p1 == 22; }));
            EXPECT_EQ(userRows(r.board).size(), rows);
        } else {
            EXPECT_TRUE(tt::waitFor([&] { return userRows(r.board).size() == rows + 1; }, 5s)) << r.main.output();
            EXPECT_EQ(r.gui.count(MQ_MGUI_NOTICE), 0u);
        }
    }
}

TEST(Meals, DisabledPeriodIsSkippedAndBadTimesAreSurvived) {
    peers::Rig r;
    peers::writeSettings(r.board, [](TmSetEnv &e) {
        cafeteria(e, kMealsDay);
        e.meal_off[1] = 1;   // no lunch
    });
    peers::setClock(r.board, 2026, 3, 10, 12, 0, 10);
    ASSERT_NO_FATAL_FAILURE(r.start());
    size_t before = command(r, MQ_GUI_SET_ATTENDANCE_TIME, 1, mealTimes(kMealsDay));
    Msg m;
    ASSERT_TRUE(r.gui.wait(MQ_MGUI_MODE, &m, before + 1));
    EXPECT_EQ(m.p1, 0);
    // Lunch overlapping dinner's window: the later, enabled period counts.
    uint8_t overlap[16] = {7, 0, 9, 0, 11, 0, 13, 0, 11, 30, 19, 0, 21, 0, 22, 0};
    before = command(r, MQ_GUI_SET_ATTENDANCE_TIME, 1, mealTimes(overlap));
    ASSERT_TRUE(r.gui.wait(MQ_MGUI_MODE, &m, before + 1));
    EXPECT_EQ(m.p1, 3);
    // Hours above 23 match nothing and harm nothing.
    uint8_t bad[16] = {25, 0, 26, 0, 99, 0, 99, 0, 200, 0, 201, 0, 30, 0, 31, 0};
    before = command(r, MQ_GUI_SET_ATTENDANCE_TIME, 1, mealTimes(bad));
    ASSERT_TRUE(r.gui.wait(MQ_MGUI_MODE, &m, before + 1));
    EXPECT_EQ(m.p1, 0);
    // A meal key without a granted user writes nothing.
    command(r, MQ_GUI_SET_ATTENDANCE_TIME, 1, mealTimes(kMealsDay));
    ASSERT_TRUE(r.gui.send(MQ_GUI_ALARM_BUTTON, 32, 1));
    command(r, MQ_GUI_SET_ATTENDANCE, 1, std::vector<uint8_t>(18, 0));
    EXPECT_EQ(peers::rows(logfix::logMain(r.board), "SELECT count(*) FROM USER_LOG;"),
              std::vector<std::string>{"0"});
    EXPECT_TRUE(r.main.running());
}
