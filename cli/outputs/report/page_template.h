// page_template.h: the report page's HTML around the place where the run's data goes, made at build time.
#ifndef QVCLI_PAGE_TEMPLATE_H
#define QVCLI_PAGE_TEMPLATE_H

namespace qvcli {

// Everything up to the opening tag of the data's <script type="application/json" id="report-data">.
extern const char kReportPageHead[];
// From the data's closing </script> to the end.
extern const char kReportPageTail[];

}  // namespace qvcli

#endif
