// stream.cpp: the names of the calls and event phases the stream's records carry.
#include "qvsim/stream.h"

#include <array>
#include <cstddef>

#include "host_abi.h"

namespace qvsim {

namespace {

// Indexed by the numeric value of a CallKind, so the entries must follow the enum's order; the six
// export names come first and "none" last.
constexpr std::array<const char *, 7> kCallNames = {QV_EXPORT_DFGiveFuncs,
                                                    QV_EXPORT_GameDLLInit,
                                                    QV_EXPORT_MapInit,
                                                    QV_EXPORT_Think,
                                                    QV_EXPORT_ClientConnect,
                                                    QV_EXPORT_ClientCommand,
                                                    "none"};
// Catches a count mismatch at compile time, though not a change in order.
static_assert(kCallNames.size() == kCallKindCount, "a name for every call kind");

// Indexed by the numeric value of a Phase, in the enum's order.
constexpr std::array<const char *, 5> kPhaseNames = {"start", "hold", "end", "dropped", "unfinished"};
static_assert(kPhaseNames.size() == kPhaseCount, "a name for every phase");

}  // namespace

// The index is not checked, so c must be below kCallKindCount.
const char *callName(CallKind c) { return kCallNames[static_cast<std::size_t>(c)]; }
const char *phaseName(Phase p) { return kPhaseNames[static_cast<std::size_t>(p)]; }

}  // namespace qvsim
