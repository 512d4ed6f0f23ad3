// Inside the face engine: the gallery file.
//
// Version 2: a 16-byte header ("TFGL", version, back end, CRC-32 of the first
// 12 bytes) and then records appended one per change, each
//   u32 payload length, u8 kind, payload, u32 CRC-32 of all before it,
// kinds 1 (a person and all its templates), 2 (a person deleted) and 3 (a
// person renamed: the old name, then the person under the new one). A change
// costs one record, however large the gallery. Reading stops at the first
// record that is not whole: a write cut anywhere leaves the gallery as it was
// before that write. Snapshots (a new file, a conversion, a compaction) are
// written to a temporary file that then takes the gallery's name.
//
// Opening maps the file and the templates stay in the mapping; the file is
// only ever appended to or replaced by a rename, never changed in place.
//
// Version 1 (one block of all persons and one CRC-32) is read and converted
// once; the old file stays until its converted copy has taken its place.
#pragma once
#include <sys/types.h>

#include <string>

#include "backend.h"

namespace fr {

class GalleryFile {
  public:
    GalleryFile() = default;
    GalleryFile(const GalleryFile &) = delete;
    GalleryFile &operator=(const GalleryFile &) = delete;
    ~GalleryFile() { close(); }
    // Reads the gallery at path into persons (bounds summarised by be). A
    // missing file is created empty; a file that is not a gallery of this
    // back end, or is damaged, is set aside as path + ".bad" and an empty
    // gallery takes its place. 0, or FR_ERR_GALLERY when the file cannot be
    // read or written (it is then left as it is).
    int open(const std::string &path, Backend &be, Persons &persons);
    // Stores the person (all its templates) under name.
    int put(const std::string &name, Person &p);
    int remove(const std::string &name);
    // The person under oldName now is p under newName.
    int rename(const std::string &oldName, const std::string &newName, Person &p);
    // Ends the mapping of the file read by open: the persons it gave must be gone.
    void close();

  private:
    int append(uint8_t kind, const Bytes &payload, uint32_t *recordBytes);
    int writeSnapshot(Persons &persons);
    std::string path_;
    Kind kind_ = KIND_PICTURE;
    off_t end_ = 0;        // the end of the last whole record
    const uint8_t *map_ = nullptr;  // the file as open read it; templates point into it
    size_t mapSize_ = 0;
};

} // namespace fr
