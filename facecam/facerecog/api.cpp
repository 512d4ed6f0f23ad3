// The engine's API: one open engine, its gallery file and the last pass.
#include "RecognitionAPI.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>

#include "backend.h"
#include "gallery.h"
#include "term/board.h"

using namespace fr;

namespace {

const char BLOCK_MAGIC[4] = {'T', 'F', 'T', 'B'};
const uint32_t FORMAT_VERSION = 1;      // of template blocks
const uint32_t MAX_TEMPLATES = 64;      // per person
const uint32_t MAX_TEMPLATE_BYTES = 1u << 20;

struct Shot {
    Bytes tpl;
};

struct Engine {
    bool open = false;
    std::string gallery;
    int width = 0, height = 0;
    std::unique_ptr<Backend> backend;
    GalleryFile file;
    Persons persons;
    std::vector<Shot> shots;
    std::vector<_FaceRecognitionInfo> last;
    std::map<int, int> options;
    Bytes exported;
};

std::mutex g_mutex;
Engine g_engine;

// "[INFO]\t%4d:" lines as every program of the terminal prints them.
#define logLine(fn, fmt, arg) \
    (printf("[INFO]\t%4d:[FR] " fmt " %s\n", __LINE__, arg, fn), fflush(stdout))

// Host trace of openings and closings, so that a test can count them.
void trace(const char *what, const std::string &arg) {
    if (!board_hostMode())
        return;
    std::string path = board_pathS("/tmp/face-engine.log");
    FILE *f = fopen(path.c_str(), "a");
    if (!f)
        return;
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    fprintf(f, "%ld.%03ld %s %s\n", (long)ts.tv_sec, ts.tv_nsec / 1000000, what, arg.c_str());
    fclose(f);
}

bool validName(const char *name) {
    if (!name || !*name)
        return false;
    size_t n = strnlen(name, FR_NAME_MAX + 1);
    if (n > FR_NAME_MAX)
        return false;
    for (size_t i = 0; i < n; i++)
        if ((unsigned char)name[i] < 0x20 || name[i] == 0x7f)
            return false;
    return true;
}

// Adds templates the person does not hold yet, oldest dropped past the limit.
void addTemplate(Person &p, Template t) {
    for (auto &have : p.templates)
        if (have == t)
            return;
    p.templates.push_back(std::move(t));
    if (p.templates.size() > MAX_TEMPLATES)
        p.templates.erase(p.templates.begin());
}

void addTemplates(Person &p, const std::vector<Bytes> &ts) {
    for (auto &t : ts)
        addTemplate(p, Template(t));
}

// Adds the templates to the person and writes the person; memory follows
// only a write that succeeded.
int storeTemplates(Engine &e, const std::string &name, const std::vector<Bytes> &ts) {
    auto it = e.persons.find(name);
    Person p = it == e.persons.end() ? Person() : it->second;
    addTemplates(p, ts);
    e.backend->summarize(p);
    if (e.file.put(name, p) != 0)
        return FR_ERR_GALLERY;
    e.persons[name] = std::move(p);
    return 0;
}

} // namespace

extern "C" {

int RecognitionAPI_initialize(int width, int height, int flags, const char *galleryPath,
                              int maxFaces) {
    std::lock_guard<std::mutex> lock(g_mutex);
    Engine &e = g_engine;
    if (e.open) {
        logLine(__func__, "an engine is already open on %s", e.gallery.c_str());
        return FR_ERR_STATE;
    }
    if (width <= 0 || height <= 0 || width % 2 || height % 2 || !galleryPath || !*galleryPath)
        return FR_ERR_ARG;
    std::string scenario = board_hostMode() ? board_pathS("/etc/face-scenario") : "";
    std::unique_ptr<Backend> be;
    if (!scenario.empty() && access(scenario.c_str(), R_OK) == 0)
        be = makeScripted(scenario);
    else
        be = makePicture();
    if (!be) {
        logLine(__func__, "no face detector (%s)", "cascade missing");
        return FR_ERR_STATE;
    }
    e.backend = std::move(be);
    if (e.file.open(galleryPath, *e.backend, e.persons) != 0) {
        e.backend.reset();
        e.persons.clear();
        return FR_ERR_GALLERY;
    }
    e.gallery = galleryPath;
    e.width = width;
    e.height = height;
    e.shots.clear();
    e.last.clear();
    e.options.clear();
    e.open = true;
    (void)flags;
    (void)maxFaces;
    trace("open", e.gallery);
    return FR_OK;
}

int RecognitionAPI_release(void) {
    std::lock_guard<std::mutex> lock(g_mutex);
    Engine &e = g_engine;
    if (!e.open)
        return FR_OK;
    trace("close", e.gallery);
    e.open = false;
    e.backend.reset();
    e.persons.clear();
    e.file.close();
    e.shots.clear();
    e.last.clear();
    e.exported.clear();
    return FR_OK;
}

int RecognitionAPI_setOptions(int option, int value) {
    std::lock_guard<std::mutex> lock(g_mutex);
    Engine &e = g_engine;
    if (!e.open)
        return FR_ERR_STATE;
    e.options[option] = value;
    if (option == 3 && value >= 1 && value <= 100)
        e.backend->setMinFace(e.width * value / 200);
    return FR_OK;
}

int RecognitionAPI_getOptions(int option) {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_engine.options.find(option);
    return it == g_engine.options.end() ? FR_ERR_ARG : it->second;
}

int RecognitionAPI_recognize(const uint8_t *frame, int mode, int flags) {
    std::lock_guard<std::mutex> lock(g_mutex);
    Engine &e = g_engine;
    if (!e.open)
        return FR_ERR_STATE;
    if (!frame)
        return FR_ERR_ARG;
    (void)flags;
    std::vector<Face> faces;
    e.backend->detect(frame, e.width, e.height, faces);
    e.last.clear();
    for (auto &f : faces) {
        _FaceRecognitionInfo info;
        memset(&info, 0, sizeof info);
        info.x = f.x, info.y = f.y, info.width = f.w, info.height = f.h;
        info.eyeDistance = f.w * 2 / 5;
        info.quality = f.quality;
        Bytes probe;
        if ((mode & FR_MODE_IDENTIFY) && !e.persons.empty() &&
            e.backend->makeTemplate(frame, e.width, e.height, f, probe)) {
            int best = -1;
            const std::string *who = nullptr;
            if (e.backend->identify(f, probe, e.persons, who, best)) {
                snprintf(info.name, sizeof info.name, "%s", who->c_str());
                info.similarity = best;
            }
        }
        e.last.push_back(info);
    }
    return (int)e.last.size();
}

int RecognitionAPI_getFaceRecognitionInfo(_FaceRecognitionInfo *info, int index) {
    std::lock_guard<std::mutex> lock(g_mutex);
    Engine &e = g_engine;
    if (!info || index < 0 || (size_t)index >= e.last.size())
        return FR_ERR_ARG;
    *info = e.last[(size_t)index];
    return FR_OK;
}

int RecognitionAPI_enroll(const uint8_t *frame) {
    std::lock_guard<std::mutex> lock(g_mutex);
    Engine &e = g_engine;
    if (!e.open)
        return FR_ERR_STATE;
    if (!frame)
        return FR_ERR_ARG;
    std::vector<Face> faces;
    if (e.backend->detect(frame, e.width, e.height, faces) < 1 || faces.empty())
        return FR_ERR_NOFACE;
    Shot s;
    if (!e.backend->makeTemplate(frame, e.width, e.height, faces[0], s.tpl))
        return FR_ERR_NOFACE;
    if (e.shots.size() >= MAX_TEMPLATES)
        e.shots.erase(e.shots.begin());
    e.shots.push_back(std::move(s));
    return FR_OK;
}

int RecognitionAPI_finalizeEnroll(const char *name) {
    std::lock_guard<std::mutex> lock(g_mutex);
    Engine &e = g_engine;
    if (!e.open)
        return FR_ERR_STATE;
    if (!validName(name))
        return FR_ERR_ARG;
    if (e.shots.empty()) {
        // A repeated finalize: the shots are already stored.
        return e.persons.count(name) ? FR_OK : FR_ERR_NOFACE;
    }
    std::vector<Bytes> ts;
    for (auto &s : e.shots)
        ts.push_back(s.tpl);
    if (storeTemplates(e, name, ts) != 0)
        return FR_ERR_GALLERY;
    e.shots.clear();
    return FR_OK;
}

int RecognitionAPI_getNbrOfPersons(void) {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_engine.open ? (int)g_engine.persons.size() : FR_ERR_STATE;
}

int RecognitionAPI_getNumberOfTrainedFaces(const char *name) {
    std::lock_guard<std::mutex> lock(g_mutex);
    Engine &e = g_engine;
    if (!e.open)
        return FR_ERR_STATE;
    if (!validName(name))
        return 0;
    auto it = e.persons.find(name);
    return it == e.persons.end() ? 0 : (int)it->second.templates.size();
}

int RecognitionAPI_deletePersonWithName(const char *name) {
    std::lock_guard<std::mutex> lock(g_mutex);
    Engine &e = g_engine;
    if (!e.open)
        return FR_ERR_STATE;
    if (!validName(name))
        return FR_ERR_ARG;
    auto it = e.persons.find(name);
    if (it == e.persons.end())
        return FR_ERR_UNKNOWN;
    if (e.file.remove(name) != 0)
        return FR_ERR_GALLERY;
    e.persons.erase(it);
    return FR_OK;
}

int RecognitionAPI_changePersonName(const char *oldName, const char *newName) {
    std::lock_guard<std::mutex> lock(g_mutex);
    Engine &e = g_engine;
    if (!e.open)
        return FR_ERR_STATE;
    if (!validName(oldName) || !validName(newName))
        return FR_ERR_ARG;
    auto it = e.persons.find(oldName);
    if (it == e.persons.end())
        return FR_ERR_UNKNOWN;
    if (strcmp(oldName, newName) == 0)
        return FR_OK;
    auto target = e.persons.find(newName);
    Person merged = target == e.persons.end() ? Person() : target->second;
    for (auto &t : it->second.templates)
        addTemplate(merged, t);
    e.backend->summarize(merged);
    if (e.file.rename(oldName, newName, merged) != 0)
        return FR_ERR_GALLERY;
    e.persons.erase(it);
    e.persons[newName] = std::move(merged);
    return FR_OK;
}

int RecognitionAPI_getFaceTemplatesOfPerson(const char *name, int *length, uint8_t **data) {
    std::lock_guard<std::mutex> lock(g_mutex);
    Engine &e = g_engine;
    if (!e.open)
        return FR_ERR_STATE;
    if (!validName(name) || !length || !data)
        return FR_ERR_ARG;
    auto it = e.persons.find(name);
    if (it == e.persons.end() || it->second.templates.empty())
        return FR_ERR_UNKNOWN;
    Bytes b(BLOCK_MAGIC, BLOCK_MAGIC + 4);
    putU32(b, FORMAT_VERSION);
    b.push_back(e.backend->kind());
    b.push_back(0), b.push_back(0), b.push_back(0);
    putU32(b, (uint32_t)it->second.templates.size());
    for (auto &t : it->second.templates) {
        putU32(b, (uint32_t)t.size());
        b.insert(b.end(), t.data(), t.data() + t.size());
    }
    putU32(b, crc32(b.data(), b.size()));
    e.exported = std::move(b);
    *length = (int)e.exported.size();
    *data = e.exported.data();
    return FR_OK;
}

int RecognitionAPI_addFaceTemplatesOfPerson(const char *name, int length, const uint8_t *data) {
    std::lock_guard<std::mutex> lock(g_mutex);
    Engine &e = g_engine;
    if (!e.open)
        return FR_ERR_STATE;
    if (!validName(name) || length < 20 || !data)
        return FR_ERR_ARG;
    size_t n = (size_t)length;
    if (memcmp(data, BLOCK_MAGIC, 4) != 0) {
        logLine(__func__, "template block for %s is not ours", name);
        return FR_ERR_DATA;
    }
    uint32_t stored = (uint32_t)data[n - 4] | (uint32_t)data[n - 3] << 8 |
                      (uint32_t)data[n - 2] << 16 | (uint32_t)data[n - 1] << 24;
    if (crc32(data, n - 4) != stored) {
        logLine(__func__, "template block for %s is damaged or truncated", name);
        return FR_ERR_DATA;
    }
    Reader r(data + 4, n - 8);
    if (r.u32() != FORMAT_VERSION || r.u8() != e.backend->kind()) {
        logLine(__func__, "template block for %s is of another version or engine", name);
        return FR_ERR_DATA;
    }
    r.u8(), r.u8(), r.u8();
    uint32_t count = r.u32();
    if (!r.ok || count == 0 || count > MAX_TEMPLATES)
        return FR_ERR_DATA;
    std::vector<Bytes> ts;
    for (uint32_t i = 0; i < count && r.ok; i++) {
        Bytes t;
        uint32_t len = r.u32();
        if (len > MAX_TEMPLATE_BYTES || !r.bytes(len, t) || !e.backend->validTemplate(t))
            r.ok = false;
        else
            ts.push_back(std::move(t));
    }
    if (!r.ok || r.pos != r.n) {
        logLine(__func__, "template block for %s does not hold valid templates", name);
        return FR_ERR_DATA;
    }
    return storeTemplates(e, name, ts) == 0 ? FR_OK : FR_ERR_GALLERY;
}

} // extern "C"
