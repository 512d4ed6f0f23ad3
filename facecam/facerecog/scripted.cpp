// Scripted back end: faces come from a scenario file, keyed by the scene
// number that the host camera stamps into each frame.
//
// Scenario lines (blank lines and lines starting with '#' are skipped):
//   SCENE X Y WIDTH HEIGHT QUALITY TOKEN MATCH STRANGER
// A probe whose token equals a stored template's token has the similarity
// MATCH to it, any other stored template STRANGER.
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "backend.h"
#include "scenestamp.h"

namespace fr {
namespace {

const char TPL_PREFIX[] = "SCR:";

class Scripted : public Backend {
  public:
    explicit Scripted(const std::string &path) : path_(path) {}
    Kind kind() const override { return KIND_SCRIPTED; }

    int detect(const uint8_t *frame, int width, int height, std::vector<Face> &faces) override {
        faces.clear();
        uint32_t scene = 0;
        if (width < FR_STAMP_LEN || !fr_readSceneStamp(frame, &scene))
            return 0;
        reload();
        auto it = scenes_.find(scene);
        if (it == scenes_.end())
            return 0;
        faces = it->second;
        std::stable_sort(faces.begin(), faces.end(), [](const Face &a, const Face &b) {
            return (long)a.w * a.h > (long)b.w * b.h;
        });
        (void)height;
        return (int)faces.size();
    }

    bool makeTemplate(const uint8_t *, int, int, const Face &face, Bytes &tpl) override {
        if (face.token.empty())
            return false;
        tpl.assign(TPL_PREFIX, TPL_PREFIX + 4);
        tpl.insert(tpl.end(), face.token.begin(), face.token.end());
        return true;
    }

    int similarity(const Face &face, const Bytes &probe, const Template &stored) override {
        return stored.equals(probe) ? face.match : face.stranger;
    }

    bool validTemplate(const Bytes &t) const override {
        if (t.size() <= 4 || t.size() > 68 || memcmp(t.data(), TPL_PREFIX, 4) != 0)
            return false;
        for (size_t i = 4; i < t.size(); i++)
            if (t[i] <= ' ' || t[i] >= 0x7f)
                return false;
        return true;
    }

  private:
    void reload() {
        struct stat st;
        if (stat(path_.c_str(), &st) != 0) {
            scenes_.clear();
            return;
        }
        if (st.st_mtim.tv_sec == mtime_.tv_sec && st.st_mtim.tv_nsec == mtime_.tv_nsec &&
            st.st_size == size_)
            return;
        mtime_ = st.st_mtim;
        size_ = st.st_size;
        scenes_.clear();
        std::ifstream in(path_);
        std::string line;
        int lineNo = 0;
        while (std::getline(in, line)) {
            lineNo++;
            if (line.empty() || line[0] == '#')
                continue;
            std::istringstream ls(line);
            uint32_t scene;
            Face f;
            if (!(ls >> scene >> f.x >> f.y >> f.w >> f.h >> f.quality >> f.token >> f.match >>
                  f.stranger) ||
                f.token.size() > 64) {
                printf("[INFO]\t%4d:[FR] scenario line %d skipped reload\n", __LINE__, lineNo);
                continue;
            }
            scenes_[scene].push_back(f);
        }
    }

    std::string path_;
    struct timespec mtime_ = {0, 0};
    off_t size_ = -1;
    std::map<uint32_t, std::vector<Face>> scenes_;
};

} // namespace

std::unique_ptr<Backend> makeScripted(const std::string &scenarioPath) {
    return std::unique_ptr<Backend>(new Scripted(scenarioPath));
}

} // namespace fr
