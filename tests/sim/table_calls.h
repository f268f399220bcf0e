// table_calls.h: calls a host table's slots the way a module does, for the tests.
#ifndef QVSIM_TESTS_TABLE_CALLS_H
#define QVSIM_TESTS_TABLE_CALLS_H

#include "host_table.h"

struct TableCalls {
    void **t;

    // Read afresh at each call, as a module would.
    hosttable::Functions f() const { return hosttable::Read(t); }

    // Any slot, as the given type: for the slots the ABI does not name.
    template <typename Fn>
    Fn at(int n) const {
        return reinterpret_cast<Fn>(t[n]);
    }

    float time() const { return *static_cast<float *>(t[SLOT_pTime]); }
    int maxClients() const { return *static_cast<int *>(t[SLOT_pMaxClients]); }
    const char *getTag() const { return f().GetTag(); }
    const char *cmdArgv(int n) const { return f().CmdArgv(n); }
    int entIndex(EntityHandle e) const { return f().EntIndex(e); }
    EntityHandle entByIndex(int n) const { return f().EntByIndex(n); }
    void clientPrint(EntityHandle e, int where, const char *text) const { f().ClientPrint(e, where, text); }
    float cvarGet(const char *name) const { return f().CvarGetFloat(name); }
    void cvarSet(const char *name, float v) const { f().CvarSetFloat(name, v); }
    int isClient(EntityHandle e) const { return f().IsClient(e); }
    int hasAccess(EntityHandle e) const { return f().HasAccess(e, 0); }
    void giveItem(EntityHandle e, const char *cls) const { f().GiveItem(e, cls); }
    void runCommand(const char *line) const { f().RunCommand(line); }
    void begin(int dest, int type, EntityHandle e = nullptr, const float *origin = nullptr) const {
        f().MessageBegin(dest, type, origin, e);
    }
    void end() const { f().MessageEnd(); }
    void byte(int v) const { f().WriteByte(v); }
    void shortv(int v) const { f().WriteShort(v); }
    void string(const char *s) const { f().WriteString(s); }
    int precache(const char *path) const { return f().PrecacheModel(path); }
    int randomLong(int low, int high) const { return f().RandomLong(low, high); }
    int userMsgId(const char *name, int size) const { return f().UserMsgId(name, size); }
};

#endif
