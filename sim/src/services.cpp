// services.cpp: the C functions in the host table, generated from the ABI's list of services.
#include "services.h"

#include <type_traits>
#include <utility>

#include "qvsim/sim_host.h"

namespace qvsim {

namespace {

SimHost *current = nullptr;

// What a service answers with no host installed: nothing that could crash
// or mislead a module.
template <auto Handler>
struct Idle {
    template <typename R, typename... A>
    static R answer(A...) {
        if constexpr (std::is_same_v<R, const char *>)
            return "";
        else
            return R();
    }
};

// A draw answers its lower bound, which is in range.
template <>
struct Idle<&SimHost::onRandomLong> {
    template <typename R>
    static R answer(int low, int) {
        return low;
    }
};

// The service of one table entry: typed as the entry's function type, it
// forwards to the installed host's handler.
template <typename Fn, auto Handler>
struct Service;

template <typename R, typename... A, auto Handler>
struct Service<R (*)(A...), Handler> {
    static R call(A... args) {
        if (current == nullptr) return Idle<Handler>::template answer<R>(args...);
        if constexpr (std::is_void_v<R>)
            (current->*Handler)(args...);
        else
            return static_cast<R>((current->*Handler)(args...));
    }
};

// Entries this host does not provide: noted instead of crashing the module
// on a wrong index.
template <int N>
void stray() {
    if (current) current->onStrayCall(N);
}

template <int... N>
void fillStrays(void **table, std::integer_sequence<int, N...>) {
    ((table[N] = reinterpret_cast<void *>(&stray<N>)), ...);
}

}  // namespace

void setInstalledHost(SimHost *host) { current = host; }
SimHost *installedHost() { return current; }

void fillServices(void **table, float *time, int *maxClients) {
    fillStrays(table, std::make_integer_sequence<int, HOST_SLOT_COUNT>{});
    table[SLOT_pTime] = time;
    table[SLOT_pMaxClients] = maxClients;
    // Each service takes its entry's type from the ABI's list, so a handler
    // whose signature cannot serve it fails to compile.
#define QVSIM_SERVICE(name, type) \
    table[SLOT_##name] = reinterpret_cast<void *>(static_cast<type>(&Service<type, &SimHost::on##name>::call));
    HOST_FUNCTION_SLOTS(QVSIM_SERVICE)
#undef QVSIM_SERVICE
}

}  // namespace qvsim
