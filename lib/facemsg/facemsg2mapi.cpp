// Translation of face-API requests into the "mapi" envelope.
#include <assert.h>

#include "facemsg.h"
#include "styled.h"

namespace {

// The translated envelope: "info" copied with "mapi" set and "facemsg"
// dropped, "properties" copied, nothing else. A request that is not an
// object gives NULL; a non-object "info" reads as missing. As JsonCpp's
// operator[] does, a missing "info" or "properties" is added to the request
// as null.
char *translate(Json::Value &request, const char *command) {
    try {
        if (!request.isObject())
            return nullptr;
        Json::Value &info = request["info"];
        Json::Value &properties = request["properties"];
        Json::Value outInfo = info.isObject() ? info : Json::Value(Json::objectValue);
        outInfo["mapi"] = "1";
        outInfo.removeMember("facemsg");
        if (command)
            outInfo["command"] = command;
        Json::Value out(Json::objectValue);
        out["info"] = outInfo;
        out["properties"] = properties;
        return facemsg_styledCopy(out);
    } catch (...) {
        return nullptr;
    }
}

char *keep(Json::Value &request) { return translate(request, nullptr); }

char *translateAs(Json::Value &request, const char *command) {
    assert(command != NULL);
    return translate(request, command);
}

} // namespace

char *f2m_SetSystemTimeRequest(Json::Value &r) { return keep(r); }
char *f2m_SetFDModeRequest(Json::Value &r) { return keep(r); }
char *f2m_AddMemberFaceDataRequest(Json::Value &r) { return translateAs(r, "AddFaceDataRequest"); }
char *f2m_RemoveMemberPropertiesRequest(Json::Value &r) {
    return translateAs(r, "RemoveFaceDataRequest");
}
char *f2m_RemoveMemberFaceDataRequest(Json::Value &r) {
    return f2m_RemoveMemberPropertiesRequest(r);
}
char *f2m_SetMemberFaceDataRequest(Json::Value &r) { return translateAs(r, "SetFaceDataRequest"); }
char *f2m_SetDoorPropertiesRequest(Json::Value &r) { return keep(r); }
char *f2m_SetFacePropertiesRequest(Json::Value &r) { return translateAs(r, "SetFDParamRequest"); }
char *f2m_SetMemberPropertiesRequest(Json::Value &r) { return keep(r); }
char *f2m_SetSecurityPropertiesRequest(Json::Value &r) { return keep(r); }
char *f2m_AddMemberPropertiesRequest(Json::Value &r) { return keep(r); }
