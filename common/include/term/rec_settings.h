// The settings record TmSetEnv and the header of the settings file
// /mnt/data/db_setenv.dat (.bak): 32 header bytes followed by the 352 record
// bytes, little-endian. Every byte not named below is 0 in the defaults and
// unused. IPv4 addresses are four bytes in network order (as inet_addr gives
// them); a time window is start hour, start minute, end hour, end minute.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "term/rec_time.h"

#define SETENV_RECORD_SIZE 352
#define SETENV_HEADER_SIZE 32
#define SETENV_FILE_SIZE (SETENV_HEADER_SIZE + SETENV_RECORD_SIZE)
#define SETENV_MAGIC "KTR1"

typedef struct SetEnvFileHeader {
    char magic[4];          // "KTR1"; written, not checked on reading
    TimeB8 saved;           // local time of the save
    uint32_t crc;           // CRC-32 of the 352 record bytes
    uint8_t reserved[16];   // zeros; ignored on reading
} SetEnvFileHeader;

typedef struct TmSetEnv {
    char sw_version[30];        //   0 software version text; the migration key
    char sw_version2[24];       //  30 second version text
    uint8_t ver_bytes[5];       //  54 version bytes (57, 58 also go to term_io)
    uint8_t rsv_59[3];
    uint8_t thumb_mode;         //  62 event photos: 0 granted, 1 refused, 2 all, else none
    uint8_t face_level;         //  63 0..2 -> personal threshold 86..88 for new users
    uint8_t face_hide_photo;    //  64 1: no photo path in the authentication record
    uint8_t face_opt_65;        //  65
    uint8_t face_opt_66;        //  66
    uint8_t rsv_67[5];
    uint8_t lcd_brightness;     //  72 0..10
    uint8_t screen_opt_73;      //  73
    uint8_t status_led;         //  74 status-LED choice
    uint8_t screen_opt_75;      //  75
    uint8_t menu_timeout;       //  76 menu time-out choice
    uint8_t dbfull_delay;       //  77 database-full warning delay in 500 ms passes (0 counts as 1)
    uint8_t screen_opt_78;      //  78
    uint8_t liveview_timeout;   //  79 live-view time-out choice
    uint8_t sleep_timeout;      //  80 sleep time-out choice
    uint8_t rsv_81[6];
    uint8_t volume;             //  87 speaker volume in percent
    uint8_t alarm_sound;        //  88 alarm sound choice
    uint8_t siren;              //  89 siren choice 0..3
    uint8_t rsv_90[5];
    uint8_t dev_opt_95;         //  95 byte 0 of the device-settings message
    uint8_t face_cam_opt;       //  96 p2 of the face-option message
    uint8_t rsv_97[3];
    int32_t devControllor;      // 100 controller type
    uint8_t face_cam_param;     // 104 face camera parameter (camera-set message)
    uint8_t face_cam_p1;        // 105 p1 of the face-option message
    uint8_t devDoorOn;          // 106 door relay in use
    uint8_t face_cam_param2;    // 107 face camera parameter (camera-set message)
    uint8_t dev_mode;           // 108 0 time attendance, 1 access control, 2 cafeteria
    uint8_t door_event_opt;     // 109
    uint8_t devSWmanager;       // 110 management-server mode
    uint8_t voice_language;     // 111 1: second prompt set
    uint8_t time_source;        // 112 0: clock from the time server
    uint8_t dev_opt_113;        // 113
    uint8_t face_config_opt;    // 114 byte 3 of the face configuration
    uint8_t reg_opt_115;        // 115 registration option
    uint8_t dev_opt_116;        // 116
    uint8_t reg_opts[6];        // 117..122 registration options
    uint8_t dev_opt_123;        // 123
    uint8_t rsv_124[3];
    uint8_t att_fixed_state;    // 127 0: attendance state by the time windows
    uint8_t att_opt_128;        // 128
    uint8_t att_nolog_state0;   // 129 1: no event log while the attendance state is 0
    uint8_t att_opt_130;        // 130
    uint8_t door_open_set;      // 131 0 every state, 1 work-in and return, 2 work-out and break
    uint8_t door_open_time;     // 132 seconds
    uint8_t forced_open_off;    // 133 1: timed forced-open window off
    uint8_t lock_off;           // 134 1: timed lock window off
    uint8_t forced_open_win[4]; // 135
    uint8_t lock_win[4];        // 139
    uint8_t work_in_weekday[4];  // 143
    uint8_t work_out_weekday[4]; // 147
    uint8_t work_in_weekend[4];  // 151
    uint8_t work_out_weekend[4]; // 155
    uint8_t sunday_rule;        // 159 0 none, 1 weekday windows, 2 weekend windows
    uint8_t answer_6004;        // 160 value answered to command 6004
    uint8_t no_log_refused;     // 161 1: refused events are not logged
    uint8_t meal_second_ok;     // 162 a second meal in the same period is allowed
    uint8_t meal_door_time;     // 163 cafeteria door open time in seconds
    uint8_t meal_show_counts;   // 164
    uint8_t meal_off[4];        // 165 meal period 1..4 switched off
    uint8_t meal_door_rule;     // 169 0 opens for a granted meal, 1 for a refused one
    uint8_t rsv_170[6];
    uint8_t ip_mode;            // 176 0 static, 1 DHCP
    uint8_t server_mode;        // 177
    uint8_t poll_time;          // 178 server poll time
    uint8_t rsv_179;
    uint32_t ip_addr;           // 180 network order
    uint32_t gateway;           // 184 network order
    uint32_t netmask;           // 188 network order
    uint16_t server_port;       // 192
    uint16_t web_port;          // 194 forwarded by UPnP when on
    uint16_t device_id;         // 196 MAC byte 4 x 256 + MAC byte 5 by default
    uint8_t rsv_198[2];
    uint32_t cloud_server;      // 200 network order
    uint8_t upnp_on;            // 204
    uint8_t rsv_205[7];
    uint32_t ddns_server;       // 212 dynamic-DNS / management server, network order
    char ddns_text[12];         // 216
    uint16_t ddns_port;         // 228
    uint8_t ddns_opt1;          // 230
    uint8_t ddns_opt2;          // 231
    char company[16];           // 232 company or site code
    uint8_t configured;         // 248 1 after a save that asks for it
    uint8_t admin_state;        // 249 0 not counted, 1 no administrator, 2 at least one
    uint8_t rsv_250[6];
    uint8_t meal_win[4][4];     // 256 breakfast, lunch, dinner, late meal
    uint8_t ui_work_mode;       // 272 saved user-interface work mode
    uint8_t rsv_273[12];
    char admin_password[11];    // 285 digits and a NUL; never printed or logged
    char serial_id[11];         // 296 from the kernel command line
    uint8_t rsv_307[45];
} TmSetEnv;

#ifdef __cplusplus
static_assert(sizeof(SetEnvFileHeader) == SETENV_HEADER_SIZE, "SetEnvFileHeader layout");
static_assert(offsetof(SetEnvFileHeader, saved) == 4 && offsetof(SetEnvFileHeader, crc) == 12 &&
              offsetof(SetEnvFileHeader, reserved) == 16, "SetEnvFileHeader layout");

static_assert(sizeof(TmSetEnv) == SETENV_RECORD_SIZE, "TmSetEnv layout");
#define TERM_SETENV_AT(f, o) static_assert(offsetof(TmSetEnv, f) == (o), "TmSetEnv." #f)
TERM_SETENV_AT(sw_version, 0);
TERM_SETENV_AT(sw_version2, 30);
TERM_SETENV_AT(ver_bytes, 54);
TERM_SETENV_AT(thumb_mode, 62);
TERM_SETENV_AT(face_level, 63);
TERM_SETENV_AT(face_hide_photo, 64);
TERM_SETENV_AT(face_opt_65, 65);
TERM_SETENV_AT(face_opt_66, 66);
TERM_SETENV_AT(lcd_brightness, 72);
TERM_SETENV_AT(screen_opt_73, 73);
TERM_SETENV_AT(status_led, 74);
TERM_SETENV_AT(screen_opt_75, 75);
TERM_SETENV_AT(menu_timeout, 76);
TERM_SETENV_AT(dbfull_delay, 77);
TERM_SETENV_AT(screen_opt_78, 78);
TERM_SETENV_AT(liveview_timeout, 79);
TERM_SETENV_AT(sleep_timeout, 80);
TERM_SETENV_AT(volume, 87);
TERM_SETENV_AT(alarm_sound, 88);
TERM_SETENV_AT(siren, 89);
TERM_SETENV_AT(dev_opt_95, 95);
TERM_SETENV_AT(face_cam_opt, 96);
TERM_SETENV_AT(devControllor, 100);
TERM_SETENV_AT(face_cam_param, 104);
TERM_SETENV_AT(face_cam_p1, 105);
TERM_SETENV_AT(devDoorOn, 106);
TERM_SETENV_AT(face_cam_param2, 107);
TERM_SETENV_AT(dev_mode, 108);
TERM_SETENV_AT(door_event_opt, 109);
TERM_SETENV_AT(devSWmanager, 110);
TERM_SETENV_AT(voice_language, 111);
TERM_SETENV_AT(time_source, 112);
TERM_SETENV_AT(dev_opt_113, 113);
TERM_SETENV_AT(face_config_opt, 114);
TERM_SETENV_AT(reg_opt_115, 115);
TERM_SETENV_AT(dev_opt_116, 116);
TERM_SETENV_AT(reg_opts, 117);
TERM_SETENV_AT(dev_opt_123, 123);
TERM_SETENV_AT(att_fixed_state, 127);
TERM_SETENV_AT(att_opt_128, 128);
TERM_SETENV_AT(att_nolog_state0, 129);
TERM_SETENV_AT(att_opt_130, 130);
TERM_SETENV_AT(door_open_set, 131);
TERM_SETENV_AT(door_open_time, 132);
TERM_SETENV_AT(forced_open_off, 133);
TERM_SETENV_AT(lock_off, 134);
TERM_SETENV_AT(forced_open_win, 135);
TERM_SETENV_AT(lock_win, 139);
TERM_SETENV_AT(work_in_weekday, 143);
TERM_SETENV_AT(work_out_weekday, 147);
TERM_SETENV_AT(work_in_weekend, 151);
TERM_SETENV_AT(work_out_weekend, 155);
TERM_SETENV_AT(sunday_rule, 159);
TERM_SETENV_AT(answer_6004, 160);
TERM_SETENV_AT(no_log_refused, 161);
TERM_SETENV_AT(meal_second_ok, 162);
TERM_SETENV_AT(meal_door_time, 163);
TERM_SETENV_AT(meal_show_counts, 164);
TERM_SETENV_AT(meal_off, 165);
TERM_SETENV_AT(meal_door_rule, 169);
TERM_SETENV_AT(ip_mode, 176);
TERM_SETENV_AT(server_mode, 177);
TERM_SETENV_AT(poll_time, 178);
TERM_SETENV_AT(ip_addr, 180);
TERM_SETENV_AT(gateway, 184);
TERM_SETENV_AT(netmask, 188);
TERM_SETENV_AT(server_port, 192);
TERM_SETENV_AT(web_port, 194);
TERM_SETENV_AT(device_id, 196);
TERM_SETENV_AT(cloud_server, 200);
TERM_SETENV_AT(upnp_on, 204);
TERM_SETENV_AT(ddns_server, 212);
TERM_SETENV_AT(ddns_text, 216);
TERM_SETENV_AT(ddns_port, 228);
TERM_SETENV_AT(ddns_opt1, 230);
TERM_SETENV_AT(ddns_opt2, 231);
TERM_SETENV_AT(company, 232);
TERM_SETENV_AT(configured, 248);
TERM_SETENV_AT(admin_state, 249);
TERM_SETENV_AT(meal_win, 256);
TERM_SETENV_AT(ui_work_mode, 272);
TERM_SETENV_AT(admin_password, 285);
TERM_SETENV_AT(serial_id, 296);
TERM_SETENV_AT(rsv_307, 307);
#undef TERM_SETENV_AT
#endif
