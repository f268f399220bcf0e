// report_page_test.cpp: the report page is one self-contained document and carries any data back unchanged.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <string>

#include "outputs/report/report_page.h"

namespace {

const std::string kOpen = "<script type=\"application/json\" id=\"report-data\">";

// The text between the data element's tags, as the browser's parser would find it: up to the first "</script".
std::string dataElement(const std::string &page) {
    const std::size_t from = page.find(kOpen);
    EXPECT_NE(from, std::string::npos);
    const std::size_t start = from + kOpen.size();
    return page.substr(start, page.find("</script", start) - start);
}

TEST(ReportPage, DataThatLooksLikeMarkupComesBackUnchanged) {
    const nlohmann::json data = {
        {"version", 1},
        {"title", "</script><script>alert(1)</script>"},
        {"summary", {"<!-- a comment opener", "a <b> tag & an entity &lt;", "bytes \u00e9 and \u2028"}},
    };
    const std::string page = qvcli::reportPage(data.dump());
    const std::string embedded = dataElement(page);
    EXPECT_EQ(embedded.find('<'), std::string::npos);
    EXPECT_NE(embedded.find("\\u003c/script>\\u003cscript>"), std::string::npos);
    EXPECT_EQ(nlohmann::json::parse(embedded), data);
}

TEST(ReportPage, EmptyDataLeavesTheElementEmpty) { EXPECT_EQ(dataElement(qvcli::reportPage("")), ""); }

TEST(ReportPage, EverythingIsInline) {
    const std::string page = qvcli::reportPage("{}");
    // Nothing that would load another file or reach the network.
    for (const char *pattern : {R"(<link\b)", R"(<script[^>]*\bsrc=)", R"(<img\b)", R"(@import)", R"(url\((?!#))",
                                R"(https?://(?!www\.w3\.org/2000/svg))"}) {
        EXPECT_FALSE(std::regex_search(page, std::regex(pattern, std::regex::icase))) << pattern;
    }
    // The style sheet and both scripts are in the page, each once.
    for (const char *opener : {"<style>", "function announcementAt(", "function frameAt("}) {
        const std::size_t first = page.find(opener);
        EXPECT_NE(first, std::string::npos) << opener;
        EXPECT_EQ(page.find(opener, first + 1), std::string::npos) << opener;
    }
    EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
}

}  // namespace
