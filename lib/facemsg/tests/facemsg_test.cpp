// libfacemsg through its exported functions, as an outside program calls it.
#include <stdlib.h>

#include <gtest/gtest.h>
#include <string>

#include "facemsg.h"

namespace {

Json::Value parse(const std::string &text) {
    Json::Value root;
    std::string copy = text;
    return fa_parser(&copy[0], root);
}

std::string take(char *p) {
    std::string s = p ? p : "(null)";
    free(p);
    return s;
}

std::string styled(const std::string &json) { return Json::StyledWriter().write(parse(json)); }

struct ValidateCase {
    const char *json;
    int expect;
};

TEST(FaceMsg, ValidatesEnvelopesOfEveryShape) {
    const ValidateCase cases[] = {
        {R"({"info":{"facemsg":"1","command":"SetFDModeRequest"},"properties":{}})", 0},
        {R"({"info":{"facemsg":1,"command":"SetFDModeRequest"},"properties":{}})", -1},
        {R"({"info":{"facemsg":"0","localapi":"1","command":"X"},"properties":{}})", -1},
        {R"({"info":{"localapi":"1","command":"X"},"properties":null})", 0},
        {R"({"info":{"localapi":"1"},"properties":null})", -1},
        {R"({"info":{"localapi":1,"command":"X"},"properties":{}})", -1},
        {R"({"info":{"mapi":"1","command":"X"},"properties":{}})", -1},
        {R"({"info":{"facemsg":"1","command":"X"}})", -1},
        {R"({"properties":{}})", -1},
        {R"({"info":{"facemsg":"1","command":5},"properties":{}})", 0},
        {R"(/* comment */ {"info":{"facemsg":"1","command":"X"},"properties":[]})", 0},
        {R"({"info":5,"properties":{}})", -1},
        {R"({"info":[1],"properties":{}})", -1},
        {"[1,2]", -1},
        {"\"text\"", -1},
        {"7", -1},
        {"nonsense", -1},
        {"", -1},
        {"{\"info\":", -1},
        {"\x01\x02\xff\xfe", -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fa_parser_validate(parse(c.json)), c.expect) << c.json;
}

TEST(FaceMsg, ParserLeavesNullOnJunkAndNullText) {
    EXPECT_TRUE(parse("nonsense").isNull());
    Json::Value root;
    EXPECT_TRUE(fa_parser(nullptr, root).isNull());
    EXPECT_EQ(fa_parser_validate(parse("nonsense")), -1);
}

TEST(FaceMsg, CommandAndPropertiesOfEveryShape) {
    struct Case {
        const char *json;
        const char *command; // null: NULL expected
        const char *properties;
    } cases[] = {
        {R"({"info":{"facemsg":"1","command":"SetFDModeRequest"},"properties":{"a":1}})",
         "SetFDModeRequest", R"({"a":1})"},
        {R"({"info":{"facemsg":"1","command":12},"properties":[1]})", nullptr, "[1]"},
        {R"({"info":{"facemsg":"1"}})", nullptr, "null"},
        {R"({"info":5,"properties":{}})", nullptr, "{}"},
        {"[1,2]", nullptr, "null"},
        {"nonsense", nullptr, "null"},
    };
    for (const auto &c : cases) {
        std::string got = take(fa_parser_get_command(parse(c.json)));
        EXPECT_EQ(got, c.command ? c.command : "(null)") << c.json;
        EXPECT_EQ(Json::StyledWriter().write(fa_parser_get_properties(parse(c.json))),
                  styled(c.properties))
            << c.json;
    }
}

TEST(FaceMsg, LocalMessageIsTheStyledText) {
    EXPECT_EQ(take(local_pubmsg("Ping", Json::Value(Json::objectValue))),
              "{\n   \"info\" : {\n      \"command\" : \"Ping\",\n      \"localapi\" : \"1\"\n"
              "   },\n   \"properties\" : {}\n}\n");
    EXPECT_EQ(take(local_pubmsg(nullptr, Json::Value())), "(null)");
    std::string text = take(local_pubmsg("X", parse(R"({"id":"A1"})")));
    EXPECT_EQ(fa_parser_validate(parse(text)), 0);
}

using Translator = char *(*)(Json::Value &);

TEST(FaceMsg, TranslatesEveryRequest) {
    struct Case {
        Translator fn;
        const char *command; // null: kept
    } cases[] = {
        {f2m_SetSystemTimeRequest, nullptr},
        {f2m_SetFDModeRequest, nullptr},
        {f2m_AddMemberFaceDataRequest, "AddFaceDataRequest"},
        {f2m_RemoveMemberPropertiesRequest, "RemoveFaceDataRequest"},
        {f2m_RemoveMemberFaceDataRequest, "RemoveFaceDataRequest"},
        {f2m_SetMemberFaceDataRequest, "SetFaceDataRequest"},
        {f2m_SetDoorPropertiesRequest, nullptr},
        {f2m_SetFacePropertiesRequest, "SetFDParamRequest"},
        {f2m_SetMemberPropertiesRequest, nullptr},
        {f2m_SetSecurityPropertiesRequest, nullptr},
        {f2m_AddMemberPropertiesRequest, nullptr},
    };
    for (const auto &c : cases) {
        const char *in = R"({"info":{"facemsg":"1","command":"Orig","seq":7},
                             "properties":{"id":"A1"},"extra":true})";
        Json::Value req = parse(in);
        std::string out = take(c.fn(req));
        std::string want = std::string(R"({"info":{"command":")") +
                           (c.command ? c.command : "Orig") +
                           R"(","mapi":"1","seq":7},"properties":{"id":"A1"}})";
        EXPECT_EQ(out, styled(want)) << (c.command ? c.command : "kept");
        EXPECT_EQ(req, parse(in)) << "the request is left as it was";
        EXPECT_EQ(fa_parser_validate(parse(out)), -1) << "mapi output is no facemsg input";

        Json::Value local = parse(R"({"info":{"localapi":"1","command":"L"},"properties":{}})");
        std::string lout = take(c.fn(local));
        EXPECT_EQ(fa_parser_validate(parse(lout)), 0);
        EXPECT_EQ(parse(lout)["info"]["localapi"], "1");
        EXPECT_EQ(parse(lout)["info"]["mapi"], "1");

        // Missing members come out null or as a bare marker; wrong shapes give NULL.
        Json::Value bare(Json::objectValue);
        std::string bout = take(c.fn(bare));
        Json::Value b = parse(bout);
        EXPECT_TRUE(b["properties"].isNull());
        EXPECT_EQ(b["info"]["mapi"], "1");
        EXPECT_EQ(b["info"].size(), c.command ? 2u : 1u);
        EXPECT_TRUE(bare.isMember("info") && bare.isMember("properties"));
        Json::Value scalarInfo = parse(R"({"info":5,"properties":1})");
        EXPECT_EQ(parse(take(c.fn(scalarInfo)))["info"]["mapi"], "1");
        for (const char *junk : {"[1,2]", "nonsense", "\"s\"", "3"}) {
            Json::Value j = parse(junk);
            EXPECT_EQ(take(c.fn(j)), "(null)") << junk;
        }
    }
}

TEST(FaceMsg, BothRemoveFunctionsAgree) {
    const char *in = R"({"info":{"facemsg":"1","command":"RemoveMemberFaceDataRequest"},
                         "properties":{"ids":["a","b"]}})";
    Json::Value a = parse(in), b = parse(in);
    EXPECT_EQ(take(f2m_RemoveMemberPropertiesRequest(a)), take(f2m_RemoveMemberFaceDataRequest(b)));
}

} // namespace
