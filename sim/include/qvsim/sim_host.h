// sim_host.h: a simulated Quorvex host that fills the module's services table.
//
// The host is three parts: the world the module reads (world.h), the
// engine's registries (registries.h) and the record of what the module did
// (recorder.h).  The services are plain C functions with no context
// argument, so one SimHost is "installed" at a time: the services forward
// to it.  Installing a new host replaces the previous one; destroying the
// installed host uninstalls it (services then answer with harmless
// defaults).  The table's data slots point at this host's own clock and
// player count whether installed or not.
#ifndef QVSIM_SIM_HOST_H
#define QVSIM_SIM_HOST_H

#include <cstdint>
#include <optional>

#include "host_abi.h"
#include "qvsim/recorder.h"
#include "qvsim/registries.h"
#include "qvsim/world.h"

namespace qvsim {

class SimHost : public World, public Registries, public Recorder {
public:
    explicit SimHost(int maxClients = 16, std::uint32_t seed = 1);
    ~SimHost();
    SimHost(const SimHost &) = delete;
    SimHost &operator=(const SimHost &) = delete;

    // The table to hand to DFGiveFuncs; valid while this host lives.
    void **table() { return table_; }
    // Make this host the one the services forward to.
    void install();
    static SimHost *installed();

    bool messageOpen() const { return open_.has_value(); }

    // The engine side: one handler per service of the table, named after
    // it.  A module reaches them only through table().
    const char *onGetTag() const { return tagAnswer(); }
    const char *onCmdArgv(int n) {
        ++argvCalls_;
        return commandWord(n);
    }
    int onEntIndex(EntityHandle e) const { return slotOf(e); }
    EntityHandle onEntByIndex(int n) const { return entity(n); }
    void onClientPrint(EntityHandle e, int where, const char *text);
    float onCvarGetFloat(const char *name) const { return name ? cvar(name) : 0.0f; }
    void onCvarSetFloat(const char *name, float value);
    bool onIsClient(EntityHandle e) const { return slot(slotOf(e)) == SlotKind::Client; }
    int onHasAccess(EntityHandle e, int level);
    void onGiveItem(EntityHandle e, const char *className);
    void onRunCommand(const char *line);
    void onMessageBegin(int dest, int type, const float *origin, EntityHandle e);
    void onMessageEnd();
    void onWriteByte(int value);
    void onWriteShort(int value);
    void onWriteString(const char *text);
    int onPrecacheModel(const char *path);
    int onRandomLong(int low, int high);
    int onUserMsgId(const char *name, int size);
    // Any entry of the table this host does not provide.
    void onStrayCall(int index) { strayCalls_.push_back(index); }

private:
    void framingError(std::string what);
    Message *openFor(const char *writer);
    void send();  // records the open message as sent

    void *table_[HOST_SLOT_COUNT] = {};
    std::optional<Message> open_;  // the message being written
};

}  // namespace qvsim

#endif
