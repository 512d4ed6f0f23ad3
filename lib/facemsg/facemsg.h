// Face-API envelopes: build a local one, parse and validate incoming ones,
// translate requests into the "mapi" form.
//
// Every text returned is the styled JSON text, NUL-terminated, on the C heap:
// the caller releases it with free(). No function throws; a null or wrongly
// shaped argument gives the error value (NULL, -1 or a null Json::Value).
#pragma once
#include <json/json.h>

#define FACEMSG_EXPORT __attribute__((visibility("default")))

FACEMSG_EXPORT char *local_pubmsg(const char *command, Json::Value properties);

FACEMSG_EXPORT Json::Value fa_parser(char *text, Json::Value &root);
FACEMSG_EXPORT int fa_parser_validate(Json::Value envelope);
FACEMSG_EXPORT char *fa_parser_get_command(Json::Value envelope);
FACEMSG_EXPORT Json::Value fa_parser_get_properties(Json::Value envelope);

FACEMSG_EXPORT char *f2m_SetSystemTimeRequest(Json::Value &request);
FACEMSG_EXPORT char *f2m_SetFDModeRequest(Json::Value &request);
FACEMSG_EXPORT char *f2m_AddMemberFaceDataRequest(Json::Value &request);
FACEMSG_EXPORT char *f2m_RemoveMemberPropertiesRequest(Json::Value &request);
FACEMSG_EXPORT char *f2m_RemoveMemberFaceDataRequest(Json::Value &request);
FACEMSG_EXPORT char *f2m_SetMemberFaceDataRequest(Json::Value &request);
FACEMSG_EXPORT char *f2m_SetDoorPropertiesRequest(Json::Value &request);
FACEMSG_EXPORT char *f2m_SetFacePropertiesRequest(Json::Value &request);
FACEMSG_EXPORT char *f2m_SetMemberPropertiesRequest(Json::Value &request);
FACEMSG_EXPORT char *f2m_SetSecurityPropertiesRequest(Json::Value &request);
FACEMSG_EXPORT char *f2m_AddMemberPropertiesRequest(Json::Value &request);
