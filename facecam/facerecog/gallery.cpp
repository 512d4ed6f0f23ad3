// The gallery file of the face engine (format in gallery.h).
#include "gallery.h"

#include <errno.h>
#include <fcntl.h>
#include <libgen.h>
#include <stdio.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "RecognitionAPI.h"

namespace fr {

namespace {

const char MAGIC[4] = {'T', 'F', 'G', 'L'};
const uint32_t VERSION_BLOCK = 1;   // the whole gallery in one checksummed block
const uint32_t VERSION_RECORDS = 2; // a header and appended records
const size_t HEADER = 16;
const uint32_t MAX_TEMPLATES = 64;
const uint32_t MAX_TEMPLATE_BYTES = 1u << 20;
const uint32_t MAX_PERSONS = 100000;
const uint32_t MAX_RECORD = 4 + 2 * (2 + FR_NAME_MAX) + MAX_TEMPLATES * (4 + MAX_TEMPLATE_BYTES);
enum : uint8_t { REC_PUT = 1, REC_DELETE = 2, REC_RENAME = 3 };

#define logLine(fmt, ...) \
    (printf("[INFO]\t%4d:[FR] " fmt " %s\n", __LINE__, __VA_ARGS__, __func__), fflush(stdout))

uint32_t le32(const uint8_t *p) {
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

void putName(Bytes &b, const std::string &name) {
    putU16(b, (uint16_t)name.size());
    b.insert(b.end(), name.begin(), name.end());
}

void putPerson(Bytes &b, const std::string &name, const Person &p) {
    putName(b, name);
    putU32(b, (uint32_t)p.templates.size());
    for (auto &t : p.templates) {
        putU32(b, (uint32_t)t.size());
        b.insert(b.end(), t.data(), t.data() + t.size());
    }
}

bool readName(Reader &r, std::string &name) {
    uint16_t n = r.u16();
    return r.ok && n >= 1 && n <= FR_NAME_MAX && r.bytes(n, name);
}

bool readPerson(Reader &r, std::string &name, Person &p) {
    if (!readName(r, name))
        return false;
    uint32_t count = r.u32();
    if (!r.ok || count > MAX_TEMPLATES)
        return false;
    p.templates.reserve(count);
    for (uint32_t i = 0; i < count; i++) {
        uint32_t len = r.u32();
        const uint8_t *t = len <= MAX_TEMPLATE_BYTES ? r.view(len) : nullptr;
        if (!t)
            return false;
        p.templates.emplace_back(t, len);
    }
    return true;
}

Bytes header(Kind kind) {
    Bytes b(MAGIC, MAGIC + 4);
    putU32(b, VERSION_RECORDS);
    b.push_back(kind);
    b.push_back(0), b.push_back(0), b.push_back(0);
    putU32(b, crc32(b.data(), b.size()));
    return b;
}

// A whole record: length, kind, payload, CRC-32.
Bytes record(uint8_t kind, const Bytes &payload) {
    Bytes b;
    b.reserve(payload.size() + 9);
    putU32(b, (uint32_t)payload.size());
    b.push_back(kind);
    b.insert(b.end(), payload.begin(), payload.end());
    putU32(b, crc32(b.data(), b.size()));
    return b;
}

bool writeAll(int fd, const uint8_t *p, size_t n, off_t at) {
    while (n > 0) {
        ssize_t w = pwrite(fd, p, n, at);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        p += w, n -= (size_t)w, at += w;
    }
    return true;
}

void syncFolder(const std::string &path) {
    std::string dir = path;
    int fd = ::open(dirname(&dir[0]), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

// The landed single-block gallery: 0, or FR_ERR_GALLERY when damaged or not
// of this back end.
int decodeBlock(const uint8_t *b, size_t size, Kind kind, Persons &out) {
    if (size < 20 || crc32(b, size - 4) != le32(b + size - 4))
        return FR_ERR_GALLERY;
    Reader r(b + 4, size - 8);
    if (r.u32() != VERSION_BLOCK || r.u8() != kind)
        return FR_ERR_GALLERY;
    r.u8(), r.u8(), r.u8();
    uint32_t count = r.u32();
    if (!r.ok || count > MAX_PERSONS)
        return FR_ERR_GALLERY;
    out.clear();
    for (uint32_t i = 0; i < count; i++) {
        std::string name;
        Person p;
        uint16_t nlen = r.u16();
        if (!r.bytes(nlen, name))
            return FR_ERR_GALLERY;
        uint32_t nt = r.u32();
        if (!r.ok || nt > MAX_TEMPLATES)
            return FR_ERR_GALLERY;
        for (uint32_t k = 0; k < nt; k++) {
            uint32_t len = r.u32();
            const uint8_t *t = len <= MAX_TEMPLATE_BYTES ? r.view(len) : nullptr;
            if (!t)
                return FR_ERR_GALLERY;
            p.templates.emplace_back(t, len);
        }
        out[name] = std::move(p);
    }
    return r.pos == r.n ? 0 : FR_ERR_GALLERY;
}

} // namespace

int GalleryFile::writeSnapshot(Persons &persons) {
    std::string tmp = path_ + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        logLine("cannot write gallery %s: %s", path_.c_str(), strerror(errno));
        return FR_ERR_GALLERY;
    }
    Bytes h = header(kind_);
    off_t at = 0;
    bool ok = writeAll(fd, h.data(), h.size(), at);
    at += (off_t)h.size();
    Bytes payload;
    for (auto &p : persons) {
        if (!ok)
            break;
        payload.clear();
        putPerson(payload, p.first, p.second);
        Bytes rec = record(REC_PUT, payload);
        ok = writeAll(fd, rec.data(), rec.size(), at);
        at += (off_t)rec.size();
        p.second.recordBytes = (uint32_t)rec.size();
    }
    ok = ok && fdatasync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(tmp.c_str(), path_.c_str()) != 0) {
        logLine("cannot write gallery %s: %s", path_.c_str(), strerror(errno));
        unlink(tmp.c_str());
        return FR_ERR_GALLERY;
    }
    syncFolder(path_);
    end_ = at;
    return 0;
}

int GalleryFile::append(uint8_t kind, const Bytes &payload, uint32_t *recordBytes) {
    Bytes rec = record(kind, payload);
    int fd = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
    bool ok = fd >= 0 && writeAll(fd, rec.data(), rec.size(), end_) && fdatasync(fd) == 0;
    if (!ok && fd >= 0 && ftruncate(fd, end_) != 0) {
        // What was written is no whole record: reading stops before it.
    }
    if (fd >= 0 && ::close(fd) != 0)
        ok = false;
    if (!ok) {
        logLine("cannot write gallery %s: %s", path_.c_str(), strerror(errno));
        return FR_ERR_GALLERY;
    }
    end_ += (off_t)rec.size();
    if (recordBytes)
        *recordBytes = (uint32_t)rec.size();
    return 0;
}

int GalleryFile::put(const std::string &name, Person &p) {
    Bytes payload;
    putPerson(payload, name, p);
    return append(REC_PUT, payload, &p.recordBytes);
}

int GalleryFile::remove(const std::string &name) {
    Bytes payload;
    putName(payload, name);
    return append(REC_DELETE, payload, nullptr);
}

int GalleryFile::rename(const std::string &oldName, const std::string &newName, Person &p) {
    Bytes payload;
    putName(payload, oldName);
    putPerson(payload, newName, p);
    return append(REC_RENAME, payload, &p.recordBytes);
}

void GalleryFile::close() {
    if (map_)
        munmap((void *)map_, mapSize_);
    map_ = nullptr;
    mapSize_ = 0;
}

int GalleryFile::open(const std::string &path, Backend &be, Persons &persons) {
    persons.clear();
    close();
    path_ = path;
    kind_ = be.kind();
    end_ = 0;
    unlink((path + ".tmp").c_str());  // a snapshot that never took the gallery's place
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) {
            logLine("cannot read gallery %s: %s", path.c_str(), strerror(errno));
            return FR_ERR_GALLERY;
        }
        return writeSnapshot(persons);
    }
    struct stat st;
    size_t size = 0;
    if (fstat(fd, &st) == 0 && st.st_size > 0) {
        size = (size_t)st.st_size;
        void *m = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
        if (m == MAP_FAILED) {
            logLine("cannot read gallery %s: %s", path.c_str(), strerror(errno));
            ::close(fd);
            return FR_ERR_GALLERY;
        }
        map_ = (const uint8_t *)m;
        mapSize_ = size;
    }
    ::close(fd);
    const uint8_t *h = map_;
    const char *refusal = nullptr;
    uint32_t version = size >= 8 ? le32(h + 4) : 0;
    if (size < 8 || memcmp(h, MAGIC, 4) != 0) {
        refusal = "is not a gallery";
    } else if (version == VERSION_BLOCK) {
        if (decodeBlock(h, size, kind_, persons) != 0) {
            refusal = "is damaged or of another engine";
        } else {
            for (auto &p : persons)
                be.summarize(p.second);
            if (writeSnapshot(persons) != 0) {
                logLine("gallery %s could not be converted; it stays as it was", path.c_str());
                persons.clear();
                close();
                return FR_ERR_GALLERY;
            }
            logLine("gallery %s converted to version 2 (%zu persons)", path.c_str(), persons.size());
            return 0;
        }
    } else if (version != VERSION_RECORDS) {
        refusal = "is of another version";
    } else if (size < HEADER || crc32(h, 12) != le32(h + 12) || h[8] != kind_) {
        refusal = "is damaged or of another engine";
    }
    if (refusal) {
        persons.clear();
        close();
        std::string aside = path + ".bad";
        if (::rename(path.c_str(), aside.c_str()) != 0) {
            logLine("gallery %s %s and cannot be set aside", path.c_str(), refusal);
            return FR_ERR_GALLERY;
        }
        logLine("gallery %s %s: kept as %s, starting on an empty one", path.c_str(), refusal, aside.c_str());
        return writeSnapshot(persons);
    }

    // The records, up to the first that is not whole.
    size_t end = HEADER;
    uint64_t live = 0;
    while (size - end >= 9) {
        const uint8_t *rec = h + end;
        uint32_t len = le32(rec);
        if (len > size - end - 9 || crc32(rec, 5 + (size_t)len) != le32(rec + 5 + len))
            break;
        Reader r(rec + 5, len);
        std::string name, oldName;
        Person p;
        bool ok = false;
        if (rec[4] == REC_PUT)
            ok = readPerson(r, name, p);
        else if (rec[4] == REC_DELETE)
            ok = readName(r, oldName);
        else if (rec[4] == REC_RENAME)
            ok = readName(r, oldName) && readPerson(r, name, p);
        if (!ok || r.pos != r.n)
            break;
        uint32_t bytes = 9 + len;
        if (!oldName.empty()) {
            auto it = persons.find(oldName);
            if (it != persons.end()) {
                live -= it->second.recordBytes;
                persons.erase(it);
            }
        }
        if (!name.empty()) {
            Person &slot = persons[name];
            live -= slot.recordBytes;
            slot = std::move(p);
            slot.recordBytes = bytes;
            live += bytes;
            be.summarize(slot);
        }
        end += bytes;
    }
    if (size > end) {
        logLine("gallery %s: %zu bytes after the last whole record dropped", path.c_str(), size - end);
        if (truncate(path.c_str(), (off_t)end) != 0) {
            persons.clear();
            close();
            logLine("cannot write gallery %s: %s", path.c_str(), strerror(errno));
            return FR_ERR_GALLERY;
        }
    }
    end_ = (off_t)end;
    // Records that no longer hold a person: rewritten once they outweigh the rest.
    uint64_t dead = (uint64_t)end - HEADER - live;
    if (dead > live && dead > (1u << 20) && writeSnapshot(persons) != 0)
        logLine("gallery %s kept without compaction", path.c_str());
    return 0;
}

} // namespace fr
