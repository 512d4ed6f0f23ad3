// Control-log and time-log database of term_main:
// /mnt/data/db_log1/DB_ctrllog.bin with the tables T_CTRL_LOG and T_TIME_LOG.
// Every record opens the file, trims the table, inserts one row and closes it.
#pragma once
#include <stdint.h>

#define CTRLLOG_FOLDER "/mnt/data/db_log1"
#define CTRLLOG_FILE "/mnt/data/db_log1/DB_ctrllog.bin"

// Row limits: above MAX rows the oldest are cut back to KEEP before the insert.
#define CTRLLOG_MAX_ROWS 3100
#define CTRLLOG_KEEP_ROWS 3000
#define TIMELOG_MAX_ROWS 1100
#define TIMELOG_KEEP_ROWS 1000

// ACTION codes.
enum CtrlLogAction {
    CTRL_MENU_INITIAL = 0,   // user interface start: not configured / no administrator
    CTRL_SET_DEVICE = 3,     // device settings, administrator commands
    CTRL_USB_GET = 4,        // USB import
    CTRL_RESET = 5,
    CTRL_USER_DELETE_ALL = 7,
    CTRL_GUI_START = 8,      // the user interface connected
    CTRL_SET_NETWORK = 9,    // attendance, meal, network, server settings
    CTRL_USB_SET = 10,       // USB export
    CTRL_USER_ADD = 11,
    CTRL_USER_CHANGE = 12,
    CTRL_DB_FAULT = 13,
    CTRL_USER_DELETE = 14,
    CTRL_SET_REGISTER = 15,
    TIME_SET = 100,          // T_TIME_LOG: clock set
};

// ETC texts, as the terminal writes them.
#define CTRLTXT_MENU_SET_DEFAULT "menu initial: set default"
#define CTRLTXT_MENU_NONE_USER "menu initial: none user(0)"
#define CTRLTXT_SET_FACE "set Face"
#define CTRLTXT_SET_FACE_NET "set Face net"
#define CTRLTXT_SET_DEVICE "set Device"
#define CTRLTXT_SET_DEVICE_NET "set Device net"
#define CTRLTXT_SET_FW_UPGRADE "set F/W upgrade"
#define CTRLTXT_ADMIN_REBOOT "admin reboot cmd"
#define CTRLTXT_FW_REMOTE_DONE "f/w remote upgrade done. reboot"
#define CTRLTXT_FW_MANAGER_DONE "manager f/w upgrade done. reboot"
#define CTRLTXT_FW_FAIL "f/w upgrade fail. reboot"
#define CTRLTXT_USB_GET_LOG "usb : get log"
#define CTRLTXT_USB_GET_LOG_FAIL "usb : get log fail"
#define CTRLTXT_USB_GET_USER "usb : get user"
#define CTRLTXT_USB_GET_USER_FAIL "usb : get user fail"
#define CTRLTXT_USB_GET_ENV "usb : get env"
#define CTRLTXT_USB_GET_ENV_FAIL "usb : get env fail"
#define CTRLTXT_USB_GET_ALL_FAIL_ENV "usb : get all fail(env)"
#define CTRLTXT_USB_GET_ALL_FAIL_LOG "usb : get all fail(log)"
#define CTRLTXT_USB_GET_ALL_FAIL "usb : get all fail"
#define CTRLTXT_RESET_ALL "reset : all clear ann reboot"
#define CTRLTXT_RESET_ENV "reset : env clear"
#define CTRLTXT_RESET_LOG "reset : log clear"
#define CTRLTXT_SET_ATTENDANCE "set Attendance"
#define CTRLTXT_SET_ATTENDANCE_TIME "set Attendance time"
#define CTRLTXT_SET_CAFETERIA "set cafeteria"
#define CTRLTXT_SET_CAFETERIA_TIME "set cafeteria time"
#define CTRLTXT_SET_NETWORK "set network"
#define CTRLTXT_SET_NETWORK_MANAGER "set network manager"
#define CTRLTXT_SET_CLOUD "set cloud"
#define CTRLTXT_SET_CLOUD_MANAGER "set cloud manager"
#define CTRLTXT_SET_DDNS "set DDNS"
#define CTRLTXT_USB_SET_LOG "usb : set log"
#define CTRLTXT_USB_SET_LOG_DATE "usb : set log date"
#define CTRLTXT_USB_SET_LOG_FAIL "usb : set log fail"
#define CTRLTXT_USB_SET_USER "usb : set user"
#define CTRLTXT_USB_SET_USER_FAIL "usb : set user fail"
#define CTRLTXT_USB_SET_ENV "usb : set env"
#define CTRLTXT_USB_SET_ENV_FAIL "usb : set env fail"
#define CTRLTXT_USB_SET_ALL "usb : set all"
#define CTRLTXT_USB_SET_ALL_FAIL "usb : set all fail"
#define CTRLTXT_ADD_USER "add user"
#define CTRLTXT_ADD_USER_NET "add user net"
#define CTRLTXT_ADD_USER_NET_FAIL "add user net fail"
#define CTRLTXT_CHANGE_USER "change user"
#define CTRLTXT_SQL_MAIN "sql : MainDB error."
#define CTRLTXT_SQL_BACKUP "sql : BackupDB error."
#define CTRLTXT_SQL_LOG_MAIN "sql : log MainDB error."
#define CTRLTXT_SQL_LOG_BACKUP "sql : log BackupDB error."
#define CTRLTXT_USER_DELETE "user delete"
#define CTRLTXT_USER_DELETE_NET "user delete net"
#define CTRLTXT_SET_DEVICE_REGISTER "set Device Register"
#define TIMETXT_SET_MENU "set time : menu"

// Creates the folder and the tables when missing. The close result, or the
// open error when the file cannot be opened.
int sql_ctrl_log_init(void);
// No connection stays open between records: nothing to close.
void sql_ctrl_log_close(void);

// One row in T_CTRL_LOG / T_TIME_LOG. uid: the 16-character user id (up to 16
// bytes are used, up to a NUL), or null for sixteen "0" characters. Safe to
// call from any thread. 0, or -1 when the file cannot be opened.
int sql_insert_t_ctrl_log(const char *uid, int action, const char *text);
int sql_insert_t_time_log(const char *uid, int action, const char *text);

// The records whose text carries values.
// ACTION 7: "user delete all:%d" (net 0) or "user delete all net:%d".
int sql_ctrl_log_delete_all(const char *uid, int userClass, int net);
// ACTION 8: "v1.010427a 19.05.03,<MAC in 12 upper-case hex digits>".
int sql_ctrl_log_gui_start(const uint8_t mac[6]);
