// Inside the face engine: what a back end offers the gallery and API layer.
#pragma once
#include <stdint.h>
#include <string.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fr {

typedef std::vector<uint8_t> Bytes;

enum Kind : uint8_t { KIND_SCRIPTED = 1, KIND_PICTURE = 2 };

struct Face {
    int x = 0, y = 0, w = 0, h = 0;
    int quality = 0;
    // Scripted back end: the face token and the scene's two similarities.
    std::string token;
    int match = 0, stranger = 0;
};

// A stored template: bytes of its own, or bytes of the open gallery file's
// mapping (valid while the gallery is open), so that opening copies nothing.
class Template {
  public:
    explicit Template(Bytes b) : own_(std::make_shared<const Bytes>(std::move(b))), p_(own_->data()), n_(own_->size()) {}
    Template(const uint8_t *p, size_t n) : p_(p), n_(n) {}
    const uint8_t *data() const { return p_; }
    size_t size() const { return n_; }
    bool equals(const uint8_t *p, size_t n) const { return n == n_ && (n == 0 || memcmp(p, p_, n) == 0); }
    bool equals(const Bytes &b) const { return equals(b.data(), b.size()); }
    bool operator==(const Template &o) const { return equals(o.p_, o.n_); }

  private:
    std::shared_ptr<const Bytes> own_;
    const uint8_t *p_ = nullptr;
    size_t n_ = 0;
};

// A person of the open gallery: the templates, the back end's summary of
// them (see summarize) and the size of the record that last stored them.
struct Person {
    std::vector<Template> templates;
    std::vector<double> bound;
    uint32_t recordBytes = 0;
};
typedef std::map<std::string, Person> Persons;

class Backend {
  public:
    virtual ~Backend() = default;
    virtual Kind kind() const = 0;
    // Faces of the frame, largest first.
    virtual int detect(const uint8_t *frame, int width, int height, std::vector<Face> &faces) = 0;
    // The template of one detected face; false when none can be made.
    virtual bool makeTemplate(const uint8_t *frame, int width, int height, const Face &face,
                              Bytes &tpl) = 0;
    // Similarity 0 to 100 of a probe (the face and its template) to a stored template.
    virtual int similarity(const Face &face, const Bytes &probe, const Template &stored) = 0;
    // Whether stored bytes are a template of this back end.
    virtual bool validTemplate(const Bytes &tpl) const = 0;
    // Smallest face width in engine pixels (option 3).
    virtual void setMinFace(int pixels) { (void)pixels; }
    // Keeps p.bound up to date with p.templates for identify (nothing by default).
    virtual void summarize(Person &p) { p.bound.clear(); }
    // The highest similarity of the probe to any stored template and the
    // person holding it; among persons at that similarity the smallest name.
    // false when no person holds a template.
    virtual bool identify(const Face &face, const Bytes &probe, const Persons &persons,
                          const std::string *&who, int &best);
};

std::unique_ptr<Backend> makeScripted(const std::string &scenarioPath);
std::unique_ptr<Backend> makePicture();

uint32_t crc32(const uint8_t *p, size_t n);

// Little-endian byte writing and bounded reading.
void putU32(Bytes &b, uint32_t v);
void putU16(Bytes &b, uint16_t v);
struct Reader {
    const uint8_t *p;
    size_t n, pos = 0;
    bool ok = true;
    Reader(const uint8_t *d, size_t len) : p(d), n(len) {}
    uint32_t u32();
    uint16_t u16();
    uint8_t u8();
    bool bytes(size_t len, Bytes &out);
    bool bytes(size_t len, std::string &out);
    // The next len bytes in place; null when fewer are left.
    const uint8_t *view(size_t len);
};


} // namespace fr
