// write_page.cpp: writes the report page around a JSON data file, for the browser tests and measurements.
// Usage: report_write_page DATA.json PAGE.html
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "outputs/report/report_page.h"

int main(int argc, char **argv) {
    if (argc != 3) {
        std::cerr << "usage: report_write_page DATA.json PAGE.html\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "report_write_page: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::ostringstream data;
    data << in.rdbuf();
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << qvcli::reportPage(data.str());
    if (!out.flush()) {
        std::cerr << "report_write_page: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
