// UI texts: the language index, the language files and the rich text that an
// entry puts on a label.
#include <gtest/gtest.h>

#include <QLabel>

#include "guitest.h"
#include "pmapi.h"
#include "scripthandler.h"
#include "testsupport.h"

namespace {

class GuiTexts : public ::testing::Test {
  protected:
    void SetUp() override { gt::app(); }
    void index(const std::string &json) { tt::writeFile(board.path("/ktr1/t_index.json"), json); }
    void language(const std::string &file, const std::string &json) { tt::writeFile(board.path(file), json); }
    tt::Board board;
};

static const char *kTwoLanguages =
    R"({"list":[{"title":"A","path":"/ktr1/t_a.json"},{"title":"B","path":"/ktr1/t_b.json"},)"
    R"({"title":"A","path":"/ktr1/t_b.json"}]})";

TEST_F(GuiTexts, EntryRendersAsRichTextWithItsMetrics) {
    index(kTwoLanguages);
    language("/ktr1/t_a.json", R"({"Language":"La","FontFamily":"Noto Sans CJK KR","Scripts":{)"
                               R"("Info_X":{"Type":"Info","Size":27.9,"Height":120,"Letter":-1.5,"Script":"<b>%1</b> ok"},)"
                               R"("Info_Y":{"Type":"Info","Size":"30","Height":1.5,"Letter":2,"Script":"y"}}})");
    ScriptHandler h(nullptr, "/ktr1/t_index.json");
    EXPECT_EQ(h.getLanguageList(), QStringList({"A", "B", "A"}));
    ASSERT_EQ(h.setScript("A"), 0);
    EXPECT_EQ(h.getFontFamily(), "Noto Sans CJK KR");
    EXPECT_EQ(h.getSelectedLanguage(), "La");
    EXPECT_EQ(h.getSelectedLanguageIndex(), -1);

    QLabel label;
    ScriptHandler::Script x = h.getScript("Info_X");
    EXPECT_EQ(x.type, "Info");
    Pm::setText(&label, x);
    EXPECT_EQ(label.text(), "<html><head/><body style=' line-height:120%;'><b>%1</b> ok</body></html>");
    EXPECT_EQ(label.textFormat(), Qt::RichText);
    EXPECT_EQ(label.textInteractionFlags(), Qt::NoTextInteraction);
    EXPECT_EQ(label.font().pixelSize(), 27);
    EXPECT_DOUBLE_EQ(label.font().letterSpacing(), -1.5);
    EXPECT_EQ(label.font().letterSpacingType(), QFont::AbsoluteSpacing);
    EXPECT_EQ(label.font().family(), "Noto Sans CJK KR");

    // A size that is not a JSON number reads as 0 and keeps the default size.
    QLabel other;
    int defaultSize = other.font().pixelSize();
    ScriptHandler::Script y = h.getScript("Info_Y");
    EXPECT_EQ(y.size, 0.0f);
    Pm::setText(&other, y);
    EXPECT_EQ(other.text(), "<html><head/><body style=' line-height:1.5%;'>y</body></html>");
    EXPECT_EQ(other.font().pixelSize(), defaultSize);
}

TEST_F(GuiTexts, FixedStyleRendersTheSameWay) {
    QLabel label;
    ss style = {26, 100, 1, "\xED\x95\x9C"};
    Pm::setText(&label, style);
    EXPECT_EQ(label.text(), QString::fromUtf8("<html><head/><body style=' line-height:100%;'>\xED\x95\x9C</body></html>"));
    EXPECT_EQ(label.font().pixelSize(), 26);
    ss empty = {20, 90, 0, nullptr};
    Pm::setText(&label, empty);
    EXPECT_EQ(label.text(), "<html><head/><body style=' line-height:90%;'></body></html>");
    PmFont f{"Noto Sans CJK KR", ""};
    EXPECT_EQ(f.getHtml("t"), "<p style='; line-height : ;'>t</p>");
}

// What a lookup gives when something is missing or broken: empty texts, no error.
struct BrokenCase {
    const char *name;
    const char *indexJson;   // nullptr: no index file
    const char *langJson;    // nullptr: no language file
    int setResult;
};

TEST_F(GuiTexts, MissingOrBrokenFilesGiveEmptyTexts) {
    std::vector<BrokenCase> cases = {
        {"no index", nullptr, R"({"Scripts":{"K_a":{"Script":"x"}}})", -1},
        {"index not JSON", "{list:", R"({"Scripts":{"K_a":{"Script":"x"}}})", -1},
        {"list not an array", R"({"list":{"title":"A"}})", R"({"Scripts":{"K_a":{"Script":"x"}}})", -1},
        {"language file missing", R"({"list":[{"title":"A","path":"/ktr1/t_none.json"}]})", nullptr, 0},
        {"language file not JSON", R"({"list":[{"title":"A","path":"/ktr1/t_lang.json"}]})", "{\"Scripts\": [", 0},
        {"NUL inside the file", R"({"list":[{"title":"A","path":"/ktr1/t_lang.json"}]})",
         "{\"Scripts\":{\"K_a\":{\"Script\":\"x\"}}\0}", 0},
        {"key missing", R"({"list":[{"title":"A","path":"/ktr1/t_lang.json"}]})", R"({"Scripts":{"K_b":{"Script":"x"}}})", 0},
    };
    for (const BrokenCase &c : cases) {
        SCOPED_TRACE(c.name);
        ::unlink(board.path("/ktr1/t_index.json").c_str());
        ::unlink(board.path("/ktr1/t_lang.json").c_str());
        if (c.indexJson)
            index(c.indexJson);
        if (c.langJson) {
            std::string body(c.langJson);
            if (std::string(c.name) == "NUL inside the file")
                body = std::string(c.langJson, strlen(c.langJson) + 2);
            language("/ktr1/t_lang.json", body);
        }
        ScriptHandler h(nullptr, "/ktr1/t_index.json");
        EXPECT_EQ(h.setScript("A"), c.setResult);
        ScriptHandler::Script s = h.getScript("K_a");
        EXPECT_TRUE(s.script.isEmpty());
        EXPECT_EQ(s.size, 0.0f);
        QLabel label;
        Pm::setText(&label, s);
        EXPECT_EQ(label.text(), "<html><head/><body style=' line-height:0%;'></body></html>");
    }
}

TEST_F(GuiTexts, UnknownTitleKeepsTheLoadedLanguage) {
    index(kTwoLanguages);
    language("/ktr1/t_a.json", R"({"Language":"La","FontFamily":"F1","Scripts":{"K_a":{"Script":"first"}}})");
    language("/ktr1/t_b.json", R"({"Language":"Lb","FontFamily":"F2","Scripts":{"K_a":{"Script":"second"}}})");
    ScriptHandler h(nullptr, "/ktr1/t_index.json");
    EXPECT_EQ(h.getScript("K_a").script, "");
    ASSERT_EQ(h.setScript("A"), 0);
    EXPECT_EQ(h.getScript("K_a").script, "first");
    EXPECT_EQ(h.setScript("C"), -1);
    EXPECT_EQ(h.getScript("K_a").script, "first");
    EXPECT_EQ(h.getScript("K_a").fontFamily, "F1");
    ASSERT_EQ(h.setScript("B"), 0);
    EXPECT_EQ(h.getScript("K_a").script, "second");
}

TEST_F(GuiTexts, ShippedLanguagesHoldTheKeysTheShellLooksUp) {
    // The board's own index and files, as sim/board-init installs them.
    ScriptHandler h(nullptr, "/ktr1/script_list.json");
    QStringList langs = h.getLanguageList();
    ASSERT_EQ(langs.size(), 2);
    const char *keys[] = {"Dialog_ButtonConfirm", "Dialog_ButtonCancel", "Popup_ErrCtouch", "Popup_ErrNetwork",
                          "Popup_ErrTamper", "TopMenu_OK", "ListItem_FailedDeleted", "Dialog_UnregisteredUser",
                          "ListItem_LogStorageCanSave", "Error_MaxUsersExcceeded", "Info_TimeNotiBar_NoService"};
    for (const QString &lang : langs) {
        ASSERT_EQ(h.setScript(lang), 0);
        EXPECT_EQ(h.getFontFamily(), "Noto Sans CJK KR");
        for (const char *k : keys)
            EXPECT_FALSE(h.getScript(k).script.isEmpty()) << lang.toStdString() << " " << k;
    }
}

TEST_F(GuiTexts, StyleSheetPropertyEdit) {
    QWidget w;
    w.setStyleSheet("color : red;");
    Pm::setStyleSheet(&w, "color", "blue", false);
    EXPECT_EQ(w.styleSheet(), "color : blue;\n");
    Pm::setStyleSheet(&w, "color", "blue", false);
    EXPECT_EQ(w.styleSheet(), "color : blue;\n\n");
    Pm::setStyleSheet(&w, "border", "none", false);
    EXPECT_EQ(w.styleSheet(), "color : blue;\n\n\n");
    Pm::setStyleSheet(&w, "border", "none", true);
    EXPECT_EQ(w.styleSheet(), "color : blue;\n\n\n\nborder : none;");
}

} // namespace
