// report_page.cpp: puts a run's data into the report page.
#include "outputs/report/report_page.h"

#include <cstring>

#include "outputs/report/page_template.h"

namespace qvcli {

std::string reportPage(const std::string &dataJson) {
    std::string page;
    page.reserve(std::strlen(kReportPageHead) + dataJson.size() + std::strlen(kReportPageTail) + 64);
    page += kReportPageHead;
    for (char c : dataJson) {
        if (c == '<')
            page += "\\u003c";
        else
            page += c;
    }
    page += kReportPageTail;
    return page;
}

}  // namespace qvcli
