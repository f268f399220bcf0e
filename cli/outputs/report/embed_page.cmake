# embed_page.cmake: inlines the report page's style sheet and scripts into its HTML and writes it as C++ source,
# split where the run's data goes.  Run as: cmake -DPAGE_DIR=... -DOUTPUT=... -P embed_page.cmake
file(READ "${PAGE_DIR}/report.html" html)

# Each link to a file beside the page becomes the file itself.  A file that could close the element it is put in
# would end it early, so it is refused.
function(inline_file tag file open close)
    file(READ "${PAGE_DIR}/${file}" body)
    string(TOLOWER "${body}" lower)
    string(FIND "${lower}" "</${close}" closes)
    if(NOT closes EQUAL -1)
        message(FATAL_ERROR "${PAGE_DIR}/${file} holds \"</${close}\", which would end the page's <${close}> early")
    endif()
    string(FIND "${html}" "${tag}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${PAGE_DIR}/report.html has no ${tag}")
    endif()
    string(REPLACE "${tag}" "${open}\n${body}</${close}>" html "${html}")
    set(html "${html}" PARENT_SCOPE)
endfunction()

inline_file("<link rel=\"stylesheet\" href=\"report.css\">" report.css "<style>" style)
inline_file("<script src=\"formulas.js\"></script>" formulas.js "<script>" script)
inline_file("<script src=\"report.js\"></script>" report.js "<script>" script)

set(dataTag "<script type=\"application/json\" id=\"report-data\">")
string(FIND "${html}" "${dataTag}</script>" at)
if(at EQUAL -1)
    message(FATAL_ERROR "${PAGE_DIR}/report.html has no empty ${dataTag}</script>")
endif()
string(LENGTH "${dataTag}" tagLength)
math(EXPR split "${at} + ${tagLength}")
string(SUBSTRING "${html}" 0 ${split} head)
string(SUBSTRING "${html}" ${split} -1 tail)

string(FIND "${html}" ")qvpage\"" clash)
if(NOT clash EQUAL -1)
    message(FATAL_ERROR "the report page holds )qvpage\", the end of the C++ raw string it is put in")
endif()

file(WRITE "${OUTPUT}.tmp"
"// report_page_html.cpp: the report page with its style sheet and scripts inlined, made by embed_page.cmake from
// cli/outputs/report/page/; edit those files, not this one.
#include \"outputs/report/page_template.h\"

namespace qvcli {

extern const char kReportPageHead[] = R\"qvpage(${head})qvpage\";
extern const char kReportPageTail[] = R\"qvpage(${tail})qvpage\";

}  // namespace qvcli
")
# Only a changed page rebuilds what includes it.
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
