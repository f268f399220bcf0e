// report_page.h: the self-contained HTML page of --report, with a run's data put in it.
#ifndef QVCLI_REPORT_PAGE_H
#define QVCLI_REPORT_PAGE_H

#include <string>

namespace qvcli {

// The page with `dataJson` (one JSON object, the report's data) in its data element.  Every '<' in the JSON is
// written as \u003c, which JSON reads back as the same character, so no text in the data can end the element.
std::string reportPage(const std::string &dataJson);

}  // namespace qvcli

#endif
