// The local envelope.
#include <string.h>

#include "facemsg.h"
#include "styled.h"

char *facemsg_styledCopy(const Json::Value &v) {
    try {
        Json::StyledWriter writer;
        return strdup(writer.write(v).c_str());
    } catch (...) {
        return nullptr;
    }
}

char *local_pubmsg(const char *command, Json::Value properties) {
    if (!command)
        return nullptr;
    try {
        Json::Value info(Json::objectValue);
        info["localapi"] = "1";
        info["command"] = command;
        Json::Value envelope(Json::objectValue);
        envelope["info"] = info;
        envelope["properties"] = properties;
        return facemsg_styledCopy(envelope);
    } catch (...) {
        return nullptr;
    }
}
