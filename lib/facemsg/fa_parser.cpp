// Parsing and validation of incoming envelopes. A root or "info" that is
// not an object is an invalid envelope, not an exception: JsonCpp throws
// when a member is looked up in a scalar or an array.
#include <string.h>

#include "facemsg.h"

namespace {

bool isOne(const Json::Value &v) { return v.isString() && v.asString() == "1"; }

// "info" as an object, or null when it is missing or of another shape.
const Json::Value *infoOf(const Json::Value &envelope) {
    if (!envelope.isObject())
        return nullptr;
    const Json::Value *info = envelope.find("info", "info" + 4);
    return info && info->isObject() ? info : nullptr;
}

} // namespace

Json::Value fa_parser(char *text, Json::Value &root) {
    try {
        if (!text)
            return Json::Value();
        Json::Reader reader(Json::Features::all());
        reader.parse(text, text + strlen(text), root, true);
        return root;
    } catch (...) {
        return Json::Value();
    }
}

int fa_parser_validate(Json::Value envelope) {
    try {
        if (!envelope.isObject() || !envelope.isMember("info") || !envelope.isMember("properties"))
            return -1;
        const Json::Value *info = infoOf(envelope);
        if (!info)
            return -1;
        if (info->isMember("facemsg")) {
            if (!isOne((*info)["facemsg"]))
                return -1;
        } else if (!info->isMember("localapi") || !isOne((*info)["localapi"])) {
            return -1;
        }
        return info->isMember("command") ? 0 : -1;
    } catch (...) {
        return -1;
    }
}

char *fa_parser_get_command(Json::Value envelope) {
    try {
        const Json::Value *info = infoOf(envelope);
        if (!info)
            return nullptr;
        const Json::Value *command = info->find("command", "command" + 7);
        if (!command || !command->isString())
            return nullptr;
        return strdup(command->asString().c_str());
    } catch (...) {
        return nullptr;
    }
}

Json::Value fa_parser_get_properties(Json::Value envelope) {
    try {
        if (!envelope.isObject())
            return Json::Value();
        const Json::Value *p = envelope.find("properties", "properties" + 10);
        return p ? *p : Json::Value();
    } catch (...) {
        return Json::Value();
    }
}
