// Sound player over ALSA (see term/sound.h).
#include "term/sound.h"

#include <alsa/asoundlib.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>

#include "term/board.h"
#include "term/trace.h"
#include "term/shm.h"

uint8_t g_aData[6];
uint8_t szAudioCtrlList[4] = {SOUND_NONE, SOUND_NONE, SOUND_NONE, SOUND_NONE};
uint8_t g_audioCtrlPos;
uint8_t count_audio_pt_repeat;
uint8_t count_alarm_pt_repeat;
uint32_t g_Current_sound_factory_test;

namespace {

const int kChunkFrames = 1024;
const int kChunkBytes = kChunkFrames * 2;   // signed 16-bit mono
const unsigned kMaxBufferUs = 100000;

// The ring is touched by the message thread (alsaPlay, reset) and the sound
// thread (the player); a short lock keeps a reset from racing a take.
std::mutex g_ringLock;
uint16_t g_ring[SOUND_RING];
uint16_t g_put, g_get;

std::atomic<int> g_busy{0}, g_abort{0}, g_skip{0};
std::atomic<int> g_mixStart{SOUND_NONE}, g_addMix{SOUND_NONE};

bool ringEmptyLocked() { return g_put == g_get; }
int ringCountLocked() { return (g_put - g_get + SOUND_RING) % SOUND_RING; }

bool ringEmpty() {
    std::lock_guard<std::mutex> l(g_ringLock);
    return ringEmptyLocked();
}
int ringCount() {
    std::lock_guard<std::mutex> l(g_ringLock);
    return ringCountLocked();
}
int ringTake() {
    std::lock_guard<std::mutex> l(g_ringLock);
    if (ringEmptyLocked())
        return -1;
    int s = g_ring[g_get];
    g_get = (uint16_t)((g_get + 1) % SOUND_RING);
    return s;
}
void ringClear() {
    std::lock_guard<std::mutex> l(g_ringLock);
    g_put = g_get = 0;
}
void ringPut(int sound) {
    std::lock_guard<std::mutex> l(g_ringLock);
    g_ring[g_put] = (uint16_t)sound;
    g_put = (uint16_t)((g_put + 1) % SOUND_RING);
    // Full: the oldest entry gives way (equal indices would read as empty).
    if (g_put == g_get)
        g_get = (uint16_t)((g_get + 1) % SOUND_RING);
}

void trace(const char *format, ...) __attribute__((format(printf, 1, 2)));
void trace(const char *format, ...) {
    va_list ap;
    va_start(ap, format);
    board_vtrace(SOUND_TRACE_FILE, format, ap);
    va_end(ap);
}

// Host mode: ALSA reads the board's own configuration (a silent device).
void selectConfig() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (!board_hostMode())
            return;
        std::string conf = board_pathS(SOUND_ALSA_CONF);
        if (access(conf.c_str(), R_OK) == 0)
            setenv("ALSA_CONFIG_PATH", conf.c_str(), 1);
    });
}

uint32_t rd32(const uint8_t *b, bool be) {
    return be ? ((uint32_t)b[0] << 24 | (uint32_t)b[1] << 16 | (uint32_t)b[2] << 8 | b[3])
              : ((uint32_t)b[3] << 24 | (uint32_t)b[2] << 16 | (uint32_t)b[1] << 8 | b[0]);
}
uint16_t rd16(const uint8_t *b, bool be) { return be ? (uint16_t)(b[0] << 8 | b[1]) : (uint16_t)(b[1] << 8 | b[0]); }

bool readFull(int fd, void *dst, size_t n) {
    size_t got = 0;
    while (got < n) {
        ssize_t r = read(fd, (uint8_t *)dst + got, n - got);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        got += (size_t)r;
    }
    return true;
}

struct WavFormat {
    unsigned rate = 22050;
    unsigned channels = 1;
    unsigned bits = 16;
    unsigned tag = 1;
    bool bigEndian = false;
};

// Opens a WAV file positioned at its samples. The fd, or -1. The player
// mixes and writes signed 16-bit little-endian mono, which is what the
// terminal's sound files hold; other layouts are refused rather than read
// past the chunk buffers.
int openWav(const std::string &path, WavFormat &fmt, uint32_t &dataBytes) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    uint8_t h[12];
    if (!readFull(fd, h, 12) || memcmp(h + 8, "WAVE", 4) != 0 ||
        (memcmp(h, "RIFF", 4) != 0 && memcmp(h, "RIFX", 4) != 0)) {
        close(fd);
        return -1;
    }
    bool be = memcmp(h, "RIFX", 4) == 0;
    bool haveFmt = false;
    for (;;) {
        uint8_t c[8];
        if (!readFull(fd, c, 8))
            break;
        uint32_t size = rd32(c + 4, be);
        uint32_t padded = size + (size & 1);
        if (memcmp(c, "fmt ", 4) == 0) {
            if (size < 16 || size > 64)
                break;
            uint8_t f[64];
            if (!readFull(fd, f, padded > 64 ? 64 : padded))
                break;
            unsigned tag = rd16(f, be);
            if (tag == 0xFFFE) {
                static const uint8_t tail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00,
                                                 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
                if (size < 40 || memcmp(f + 26, tail, 14) != 0)
                    break;
                tag = rd16(f + 24, be);
            }
            if (tag != 1 && tag != 3)
                break;
            fmt.tag = tag;
            fmt.channels = rd16(f + 2, be);
            fmt.rate = rd32(f + 4, be);
            fmt.bits = rd16(f + 14, be);
            fmt.bigEndian = be;
            if (fmt.channels == 0) {
                printf("[INFO]\t%4d:can't play WAVE-files with %d tracks %s\n", __LINE__, 0, "openWav");
                break;
            }
            haveFmt = true;
        } else if (memcmp(c, "data", 4) == 0) {
            if (!haveFmt)
                break;
            if (fmt.tag != 1 || fmt.bits != 16 || fmt.channels != 1 || fmt.bigEndian || fmt.rate == 0) {
                printf("[INFO]\t%4d:ALSA(0): %s is not 16-bit mono PCM %s\n", __LINE__, path.c_str(), "openWav");
                break;
            }
            dataBytes = size;
            return fd;
        } else if (lseek(fd, padded, SEEK_CUR) < 0) {
            break;
        }
    }
    close(fd);
    return -1;
}

std::string soundPath(int sound) {
    char name[32];
    snprintf(name, sizeof name, "/%03d.wav", sound);
    return board_pathS(std::string(SOUND_DIR) + name);
}

struct Stream {
    uint32_t remain = 0;
    int last = 0;
    uint32_t played = 0;
    int fd = -1;
    uint8_t *buf = nullptr;
    void closeFile() {
        if (fd >= 0)
            close(fd);
        fd = -1;
        remain = 0;
    }
};

struct Device {
    snd_pcm_t *pcm = nullptr;
    unsigned rate = 22050;
    uint64_t frames = 0;
    struct timespec t0 {};

    bool open() {
        selectConfig();
        int e = snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0);
        if (e < 0) {
            printf("[INFO]\t%4d:audio open error: %s %s\n", __LINE__, snd_strerror(e), "Device::open");
            pcm = nullptr;
            return false;
        }
        trace("open");
        return true;
    }
    bool configure(unsigned r) {
        rate = r;
        snd_pcm_hw_params_t *hw;
        snd_pcm_hw_params_alloca(&hw);
        if (snd_pcm_hw_params_any(pcm, hw) < 0 ||
            snd_pcm_hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED) < 0 ||
            snd_pcm_hw_params_set_format(pcm, hw, SND_PCM_FORMAT_S16_LE) < 0 ||
            snd_pcm_hw_params_set_channels(pcm, hw, 1) < 0 ||
            snd_pcm_hw_params_set_rate_near(pcm, hw, &rate, nullptr) < 0)
            return false;
        unsigned bufferUs = 0;
        if (snd_pcm_hw_params_get_buffer_time_max(hw, &bufferUs, nullptr) < 0 || bufferUs > kMaxBufferUs)
            bufferUs = kMaxBufferUs;
        unsigned periodUs = bufferUs / 4;
        snd_pcm_hw_params_set_period_time_near(pcm, hw, &periodUs, nullptr);
        snd_pcm_hw_params_set_buffer_time_near(pcm, hw, &bufferUs, nullptr);
        if (snd_pcm_hw_params(pcm, hw) < 0)
            return false;
        snd_pcm_uframes_t bufferSize = 0;
        snd_pcm_hw_params_get_buffer_size(hw, &bufferSize);
        snd_pcm_sw_params_t *sw;
        snd_pcm_sw_params_alloca(&sw);
        snd_pcm_sw_params_current(pcm, sw);
        snd_pcm_sw_params_set_start_threshold(pcm, sw, bufferSize);
        snd_pcm_sw_params_set_stop_threshold(pcm, sw, bufferSize);
        snd_pcm_sw_params_set_avail_min(pcm, sw, kChunkFrames);
        if (snd_pcm_sw_params(pcm, sw) < 0)
            return false;
        frames = 0;
        clock_gettime(CLOCK_MONOTONIC, &t0);
        return true;
    }
    // Writes one chunk (padded with silence to full size); false on a fatal error.
    bool write(uint8_t *data, int bytes) {
        if (bytes < kChunkBytes)
            memset(data + bytes, 0, (size_t)(kChunkBytes - bytes));
        snd_pcm_uframes_t left = kChunkFrames;
        int16_t *p = (int16_t *)data;
        while (left > 0) {
            snd_pcm_sframes_t r = snd_pcm_writei(pcm, p, left);
            if (r == -EAGAIN || (r >= 0 && (snd_pcm_uframes_t)r < left)) {
                snd_pcm_wait(pcm, 100);
            }
            if (r == -EPIPE) {
                printf("underrun!!! (at least %.3f ms long)\n", 0.0);
                snd_pcm_prepare(pcm);
                continue;
            }
            if (r == -ESTRPIPE) {
                int e;
                while ((e = snd_pcm_resume(pcm)) == -EAGAIN)
                    usleep(100000);
                if (e < 0 && (e = snd_pcm_prepare(pcm)) < 0)
                    printf("[INFO]\t%4d:suspend: prepare error: %s %s\n", __LINE__, snd_strerror(e), "Device::write");
                continue;
            }
            if (r < 0 && r != -EAGAIN) {
                printf("[INFO]\t%4d:write error: %s %s\n", __LINE__, snd_strerror((int)r), "Device::write");
                return false;
            }
            if (r > 0) {
                left -= (snd_pcm_uframes_t)r;
                p += r;
            }
        }
        frames += kChunkFrames;
        pace();
        return true;
    }
    // The silent host device takes samples at once; keep real time so what
    // the trace shows follows the length of the sounds.
    void pace() {
        if (!board_hostMode() || rate == 0)
            return;
        uint64_t ns = frames * 1000000000ull / rate;
        struct timespec until = t0;
        until.tv_sec += (time_t)(ns / 1000000000ull);
        until.tv_nsec += (long)(ns % 1000000000ull);
        if (until.tv_nsec >= 1000000000L) {
            until.tv_sec++;
            until.tv_nsec -= 1000000000L;
        }
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
        }
    }
    void close() {
        if (!pcm)
            return;
        snd_pcm_drain(pcm);
        snd_pcm_close(pcm);
        pcm = nullptr;
        trace("close");
    }
};

int readChunk(Stream &s) {
    s.last = 0;
    if (s.fd < 0 || s.remain == 0)
        return 0;
    uint32_t want = s.remain < (uint32_t)kChunkBytes ? s.remain : (uint32_t)kChunkBytes;
    ssize_t n;
    do {
        n = read(s.fd, s.buf, want);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) {
        s.remain = 0;
        return 0;
    }
    n &= ~(ssize_t)1;   // whole samples only
    s.remain -= (uint32_t)n;
    s.played += (uint32_t)n;
    s.last = (int)n;
    return s.last;
}

bool openStream(Stream &s, int sound, bool chained) {
    s.closeFile();
    WavFormat fmt;
    uint32_t bytes = 0;
    int fd = openWav(soundPath(sound), fmt, bytes);
    if (fd < 0) {
        if (chained)
            printf("[INFO]\t%4d:ALSA(0): pcm_open :: file open error - %s %s\n", __LINE__, soundPath(sound).c_str(),
                   "openStream");
        else
            printf("[INFO]\t%4d:playback :: file open error - %s %s\n", __LINE__, soundPath(sound).c_str(),
                   "openStream");
        return false;
    }
    s.fd = fd;
    s.remain = bytes;
    s.played = 0;
    trace("play %d", sound);
    return true;
}

// One playback: `first` on the list stream, or (mixOnly) on the mix stream.
void playback(int first, bool mixOnly) {
    g_busy = 1;
    Device dev;
    Stream list, mix;
    uint8_t *bufs = nullptr;
    WavFormat fmt;
    uint32_t bytes = 0;
    int fd = -1;

    if (!dev.open())
        goto done;
    fd = openWav(soundPath(first), fmt, bytes);
    if (fd < 0) {
        printf("[INFO]\t%4d:playback :: file open error - %s %s\n", __LINE__, soundPath(first).c_str(), "playback");
        goto done;
    }
    if (!dev.configure(fmt.rate)) {
        printf("[INFO]\t%4d:ALSA(0):------- set_params error  %s\n", __LINE__, "playback");
        close(fd);
        goto done;
    }
    bufs = (uint8_t *)calloc(3, kChunkBytes);
    if (!bufs) {
        printf("[INFO]\t%4d:wav_audio_mallock not enough memory %s\n", __LINE__, "playback");
        close(fd);
        goto done;
    }
    list.buf = bufs;
    mix.buf = bufs + kChunkBytes;
    {
        Stream &s = mixOnly ? mix : list;
        s.fd = fd;
        s.remain = bytes;
        trace("play %d", first);
    }
    while (!g_abort) {
        if (g_skip && !ringEmpty()) {
            int next = ringTake();
            g_skip = 0;
            if (next > 0)
                openStream(list, next, true);
        }
        if (list.remain == 0) {
            list.closeFile();
            // A queued file that cannot be opened is passed over; the
            // playback goes on with the sounds behind it.
            int next;
            while ((next = ringTake()) > 0) {
                if (openStream(list, next, true)) {
                    g_Current_sound_factory_test = (uint32_t)next + 1;
                    break;
                }
            }
        }
        readChunk(list);

        int add = g_addMix.exchange(SOUND_NONE);
        if (add != SOUND_NONE)
            openStream(mix, add, true);
        readChunk(mix);

        if (list.last == 0 && mix.last == 0)
            break;
        uint8_t *out = bufs + 2 * kChunkBytes;
        memset(out, 0, kChunkBytes);
        memcpy(out, list.buf, (size_t)list.last);
        int16_t *o = (int16_t *)out;
        const int16_t *m = (const int16_t *)mix.buf;
        for (int i = 0; i < mix.last / 2; i++) {
            // Sums saturate instead of wrapping into a loud click.
            int v = o[i] + m[i];
            o[i] = (int16_t)(v > 32767 ? 32767 : v < -32768 ? -32768 : v);
        }
        int outBytes = list.last > mix.last ? list.last : mix.last;
        if (!dev.write(out, outBytes))
            break;
        alsaListCheck();
    }
done:
    list.closeFile();
    mix.closeFile();
    free(bufs);
    dev.close();
    g_busy = 0;
    g_abort = 0;
    int waiting = g_addMix.exchange(SOUND_NONE);
    if (waiting != SOUND_NONE)
        g_mixStart = waiting;
}

} // namespace

extern "C" {

void alsaInitial(void) {
    selectConfig();
    ringClear();
    g_busy = 0;
    g_abort = 0;
    g_skip = 0;
    g_audioCtrlPos = 0;
    memset(g_aData, 0, sizeof g_aData);
}

int alsaPlay(int sound, int instant) {
    if (sound > SOUND_MAX) {
        printf("[INFO]\t%4d:: MAX %s\n", __LINE__, __func__);
        return sound;
    }
    if (sound < 1) {
        printf("[INFO]\t%4d:: MIN %s\n", __LINE__, __func__);
        return sound;
    }
    if (instant) {
        {
            std::lock_guard<std::mutex> l(g_ringLock);
            g_put = g_get = 0;
            g_ring[g_put] = (uint16_t)sound;
            g_put = 1;
        }
        if (g_busy)
            g_skip = 1;
    } else {
        ringPut(sound);
    }
    return sound;
}

int alsaPlayMixing(int sound, int flush) {
    printf("[INFO]\t%4d:-------------------------alsaPlayMixing - %d %s\n", __LINE__, sound, __func__);
    if (flush)
        ringClear();
    if (!g_busy)
        g_mixStart = sound;
    else if (sound <= 208)
        g_addMix = sound;
    return sound;
}

void alsaReset_controller(void) {
    ringClear();
    g_audioCtrlPos = 0;
    g_aData[3] = 0;
    g_skip = 0;
    if (g_busy)
        g_abort = 1;
}

void alsaReset(void) { alsaReset_controller(); }

int alsa_isBusy(void) { return (g_busy || !ringEmpty() || g_aData[3]) ? 1 : 0; }

void alsaCtrlPlay(int sound) {
    if (sound == SOUND_NONE) {
        g_audioCtrlPos = 0;
        return;
    }
    alsaPlay(sound, 0);
    if (count_audio_pt_repeat == 0) {
        uint8_t &rep = g_aData[5];
        if (rep == 255)
            return;
        if (rep == 0) {
            g_aData[3] = 0;
        } else if (--rep == 0) {
            g_aData[3] = 0;
        }
    } else if (sound <= 200) {
        uint8_t &rep = count_alarm_pt_repeat;
        if (rep == 255)
            return;
        if (rep == 0 || --rep == 0)
            g_aData[3] = 0;
    }
}

void alsaListCheck(void) {
    if (g_aData[3] == 1) {
        if (g_aData[5] != 0 && count_audio_pt_repeat != 0) {
            int n = ringCount();
            if (n == 0 || n >= 8) {
                // The position never runs past the four entries.
                if (g_audioCtrlPos >= 4)
                    g_audioCtrlPos = 0;
                alsaCtrlPlay(szAudioCtrlList[g_audioCtrlPos++]);
            }
        } else {
            alsaCtrlPlay(g_aData[4]);
        }
    }
    if (g_audioCtrlPos != 0 && !g_busy && ringEmpty())
        g_audioCtrlPos = 0;
}

void main_alsaListPlay(void) {
    alsaListCheck();
    if (g_busy)
        return;
    int next = ringTake();
    if (next < 0) {
        int mixOnly = g_mixStart.exchange(SOUND_NONE);
        if (mixOnly != SOUND_NONE) {
            playback(mixOnly, true);
            return;
        }
        usleep(10000);
        return;
    }
    int waiting = g_mixStart.exchange(SOUND_NONE);
    if (waiting != SOUND_NONE)
        g_addMix = waiting;
    playback(next, false);
}

int Playback_PCM(const uint8_t *buffer, int length) {
    printf("\nPlayback_PCM = %d", length);
    if (!buffer || length <= 0)
        return -1;
    g_busy = 1;
    Device dev;
    int result = 1;
    sCommon *c = (sCommon *)sm_getSharedCommonAddress();
    auto voiceBusy = [c]() { return c && sm_ld32(&c->voiceBusy) == 1; };
    if (!dev.open()) {
        result = -1;
    } else if (!dev.configure(16000)) {
        printf("info error: %s\n", "set_params");
        result = -1;
    } else {
        uint8_t chunk[kChunkBytes];
        int at = 0;
        trace("pcm %d", length);
        while (length - at > kChunkBytes && voiceBusy()) {
            memcpy(chunk, buffer + at, kChunkBytes);
            if (!dev.write(chunk, kChunkBytes)) {
                result = -1;
                break;
            }
            at += kChunkBytes;
        }
    }
    dev.close();
    g_busy = 0;
    g_abort = 0;
    g_addMix = SOUND_NONE;
    return result;
}

int alsaVolumeValue(int percent) {
    if (percent <= 0)
        return 0;
    if (percent >= 91)
        return 127;
    return 100 + ((percent - 1) / 10) * 3;
}

int SetAlsaMasterVolume(int percent) {
    long value = alsaVolumeValue(percent);
    if (board_hostMode()) {
        trace("volume %ld", value);
        return (int)value;
    }
    snd_mixer_t *mixer = nullptr;
    if (snd_mixer_open(&mixer, 0) < 0)
        return -1;
    int r = -1;
    if (snd_mixer_attach(mixer, "default") == 0 && snd_mixer_selem_register(mixer, nullptr, nullptr) == 0 &&
        snd_mixer_load(mixer) == 0) {
        snd_mixer_selem_id_t *sid;
        snd_mixer_selem_id_alloca(&sid);
        snd_mixer_selem_id_set_index(sid, 0);
        snd_mixer_selem_id_set_name(sid, "Speaker");
        snd_mixer_elem_t *elem = snd_mixer_find_selem(mixer, sid);
        if (elem && snd_mixer_selem_set_playback_volume_all(elem, value) == 0)
            r = (int)value;
    }
    snd_mixer_close(mixer);
    return r;
}

} // extern "C"
