# page.cmake: builds the report page into qvcli: the page's files under page/ inlined into one HTML template at
# build time, and the function that puts a run's data into it.
set(qvReportPageDir ${CMAKE_CURRENT_SOURCE_DIR}/outputs/report/page)
set(qvReportPageCpp ${CMAKE_CURRENT_BINARY_DIR}/outputs/report/report_page_html.cpp)
add_custom_command(
    OUTPUT ${qvReportPageCpp}
    COMMAND ${CMAKE_COMMAND} -DPAGE_DIR=${qvReportPageDir} -DOUTPUT=${qvReportPageCpp}
            -P ${CMAKE_CURRENT_SOURCE_DIR}/outputs/report/embed_page.cmake
    DEPENDS ${qvReportPageDir}/report.html ${qvReportPageDir}/report.css ${qvReportPageDir}/report.js
            ${qvReportPageDir}/formulas.js ${CMAKE_CURRENT_SOURCE_DIR}/outputs/report/embed_page.cmake
    COMMENT "Inlining the report page"
    VERBATIM)
target_sources(qvcli PRIVATE outputs/report/report_page.cpp ${qvReportPageCpp})
