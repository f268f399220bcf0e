// host_table.h: the one way tests build, read and wrap a host's slot table, from the ABI's list of services.
#ifndef QV_TESTS_HOST_TABLE_H
#define QV_TESTS_HOST_TABLE_H

#include "host_abi.h"

namespace hosttable {

// One typed pointer per function slot, named as the slot.
struct Functions {
#define HOSTTABLE_MEMBER(name, type) type name = nullptr;
    HOST_FUNCTION_SLOTS(HOSTTABLE_MEMBER)
#undef HOSTTABLE_MEMBER
};

// The data slots of a table.
inline float Time(void *const *table) { return *static_cast<float *>(table[SLOT_pTime]); }
inline int MaxClients(void *const *table) { return *static_cast<int *>(table[SLOT_pMaxClients]); }

// The function slots of a table, typed.
inline Functions Read(void *const *table) {
    Functions f;
#define HOSTTABLE_READ(name, type) f.name = reinterpret_cast<type>(table[SLOT_##name]);
    HOST_FUNCTION_SLOTS(HOSTTABLE_READ)
#undef HOSTTABLE_READ
    return f;
}

// Writes each member, null ones too, into its slot of a table of at least
// HOST_SLOT_COUNT slots; the data slots and the host's other slots stay.
inline void Write(void **table, const Functions &f) {
#define HOSTTABLE_WRITE(name, type) table[SLOT_##name] = reinterpret_cast<void *>(f.name);
    HOST_FUNCTION_SLOTS(HOSTTABLE_WRITE)
#undef HOSTTABLE_WRITE
}

template <typename Fn>
struct QuietCall;

template <typename R, typename... A>
struct QuietCall<R (*)(A...)> {
    static R call(A...) { return R(); }
};

// A service in every slot that does nothing and answers 0 or null; a test
// sets the members it cares about.
inline Functions Quiet() {
    Functions f;
#define HOSTTABLE_QUIET(name, type) f.name = &QuietCall<type>::call;
    HOST_FUNCTION_SLOTS(HOSTTABLE_QUIET)
#undef HOSTTABLE_QUIET
    return f;
}

// The wrapped table of one Guard type: each service constructs a Guard from
// its slot number, calls the wrapped table's service, and destroys the Guard.
template <typename Guard>
struct Wrapped {
    static inline void *inner[HOST_SLOT_COUNT];
    static inline void *outer[HOST_SLOT_COUNT];

    template <int Slot, typename Fn>
    struct Forward;

    template <int Slot, typename R, typename... A>
    struct Forward<Slot, R (*)(A...)> {
        static R call(A... args) {
            Guard guard(Slot);
            return reinterpret_cast<R (*)(A...)>(inner[Slot])(args...);
        }
    };
};

// A copy of `table` whose non-null services run under a Guard (see
// Wrapped); null slots and the data slots are copied as they are.  One
// wrapped table per Guard type at a time: wrapping again replaces it.
template <typename Guard>
void **Wrap(void *const *table) {
    using W = Wrapped<Guard>;
    for (int i = 0; i < HOST_SLOT_COUNT; ++i) W::inner[i] = W::outer[i] = table[i];
#define HOSTTABLE_WRAP(name, type) \
    if (table[SLOT_##name])        \
        W::outer[SLOT_##name] = reinterpret_cast<void *>(&W::template Forward<SLOT_##name, type>::call);
    HOST_FUNCTION_SLOTS(HOSTTABLE_WRAP)
#undef HOSTTABLE_WRAP
    return W::outer;
}

}  // namespace hosttable

#endif
