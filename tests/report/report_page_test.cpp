// report_page_test.cpp: the report page is one self-contained document and carries any data back unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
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
    std::string lower = page;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    // Nothing that would load another file or reach the network; the one address is the SVG namespace's name.
    for (const char *loads : {"<link", " src=", "<img", "@import", "https://", "fetch(", "xmlhttprequest"})
        EXPECT_EQ(lower.find(loads), std::string::npos) << loads;
    for (std::size_t at = lower.find("http://"); at != std::string::npos; at = lower.find("http://", at + 1))
        EXPECT_EQ(lower.compare(at, 26, "http://www.w3.org/2000/svg"), 0) << lower.substr(at, 40);
    for (std::size_t at = lower.find("url("); at != std::string::npos; at = lower.find("url(", at + 1))
        EXPECT_EQ(lower.compare(at, 5, "url(#"), 0) << lower.substr(at, 20);
    // The style sheet and both scripts are in the page, each once.
    for (const char *part : {"<style>", "function announcementAt(", "function frameAt("}) {
        const std::size_t first = page.find(part);
        EXPECT_NE(first, std::string::npos) << part;
        EXPECT_EQ(page.find(part, first + 1), std::string::npos) << part;
    }
    EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
}

}  // namespace
