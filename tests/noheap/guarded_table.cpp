// guarded_table.cpp: a host table whose every service runs under Where::InHost.
#include "guarded_table.h"

#include "host_table.h"

namespace noheap {

namespace {

struct InHost {
    Where saved = where();
    explicit InHost(int) { setWhere(Where::InHost); }
    ~InHost() { setWhere(saved); }
};

}  // namespace

// The data slots (clock, player count) are shared as they are.
void **guardTable(void **hostTable) { return hosttable::Wrap<InHost>(hostTable); }

}  // namespace noheap
