// Internal: the styled text of a value as a heap copy, NULL on any failure.
#pragma once
#include <json/json.h>

char *facemsg_styledCopy(const Json::Value &v);
