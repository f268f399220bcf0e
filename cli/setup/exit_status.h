// exit_status.h: the exit statuses of quorvex-sim, and what --help and the docs say of each.
#ifndef QVCLI_EXIT_STATUS_H
#define QVCLI_EXIT_STATUS_H

namespace qvcli {

// The statuses the program returns itself; the signal statuses in the table below are what a shell
// shows, not values returned here.
constexpr int kExitOk = 0;
constexpr int kExitBroken = 1;  // framing errors or broken invariants
constexpr int kExitUsage = 2;

// One row of the status table; the status is text so that one row can name several statuses, as
// the signal row does.
struct ExitStatusRow {
    const char *status;
    const char *meaning;
};

// Rows in the order --help and the Markdown table print them; help wraps each meaning and the
// Markdown table escapes it, while the status text is printed as it stands.
inline constexpr ExitStatusRow kExitStatuses[] = {
    {"0", "the run finished, the module framed every message soundly and the invariant checker found nothing"},
    {"1",
     "the run finished but found framing errors or broken invariants; each broken invariant is named on stderr, "
     "with its map and time"},
    {"2",
     "bad usage or option value; a scenario that cannot be read or is bad; a module that cannot be loaded; a "
     "--timeline or --report path that is not a regular .svg or .html file or is the scenario, the module, standard "
     "output or standard error; or output, a picture or a report that cannot be written (a closed standard output "
     "included). All but the last are found before the run starts; the reason goes to stderr"},
    {"130, 143, 129",
     "stopped by SIGINT (Ctrl-C), SIGTERM or SIGHUP, as a shell shows it (128 plus the signal's number): the "
     "picture's and the report's temporary files are removed first, as they are by every other signal that ends the "
     "run"},
    {"141",
     "stopped by SIGPIPE, as a shell shows it: standard output is a pipe whose reader has gone, so the run ends at "
     "once and quietly, its temporary files removed"},
};

}  // namespace qvcli

#endif
