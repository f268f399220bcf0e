// run_summary.cpp: a run's counts and the clients' view, followed together for a summary.
#include "outputs/summary/run_summary.h"

#include "outputs/summary/never_shown.h"
#include "outputs/summary/summary.h"
#include "qvsim/client_view.h"

namespace qvcli {

RunSummary::RunSummary() : tally_(std::make_unique<Tally>()), view_(std::make_unique<qvsim::ClientView>()) {}

RunSummary::~RunSummary() = default;

void RunSummary::take(const qvsim::Stamp &s, const qvsim::Record &r) {
    tally_->take(s, r);
    view_->take(s, r);
}

std::string RunSummary::text() const { return summaryText(*tally_) + neverShownText(*view_); }

}  // namespace qvcli
