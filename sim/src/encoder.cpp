// encoder.cpp: the message encoder, flagging framing a real server would refuse or die on.
#include <string>

#include "qvsim/sim_host.h"
#include "qvsim/wire.h"

namespace qvsim {

// A begin while a message is open sends the open one with a never-ended error first, so both are
// recorded. The new message is then flagged as nested.
void SimHost::onMessageBegin(int dest, int type, const float *origin, EntityHandle e) {
    const bool nested = open_.has_value();
    if (nested) {
        // The engine dies here, so the open message never leaves.
        open_->errors.push_back("never ended: MessageBegin came before its MessageEnd");
        send();
    }

    Message m;
    m.time = time_;
    m.dest = dest;
    m.type = type;
    m.hasOrigin = origin != nullptr;
    const int slotNumber = slotOf(e);
    // No entity gives 0 and a non-player entity gives -1. Otherwise the entity's slot number is
    // used.
    m.entity = e == nullptr ? 0 : (slotNumber != 0 ? slotNumber : -1);

    if (nested) m.errors.push_back("MessageBegin inside an open message");

    const wire::Destination *d = wire::findDestination(dest);
    if (d == nullptr) {
        m.errors.push_back("unknown destination " + std::to_string(dest));
    } else if (d->needsEntity) {
        if (e == nullptr)
            m.errors.push_back(std::string(d->name) + " without a target entity");
        else if (slotNumber < 1 || slotNumber > maxClients_)
            m.errors.push_back(std::string(d->name) + " to an entity that is not a player slot");
    } else if (dest == wire::MSG_ALL && e != nullptr) {
        m.errors.push_back("MSG_ALL with a target entity");
    }

    // The type must fit in one byte (1..255). Ids from kFirstUserMsgId up must also be registered.
    if (type <= 0 || type > 255)
        m.errors.push_back("message type " + std::to_string(type) + " does not fit the wire");
    else if (type >= kFirstUserMsgId && !userMsgName(type))
        m.errors.push_back("unknown user message " + std::to_string(type));

    // The message opens even when errors were found, so later writes and the end still attach to
    // it.
    open_ = std::move(m);
}

// A write with no open message reports a framing error and its bytes are dropped.
Message *SimHost::openFor(const char *writer) {
    if (open_) return &*open_;
    framingError(std::string(writer) + " with no message open");
    return nullptr;
}

void SimHost::onWriteByte(int value) {
    if (Message *m = openFor("WriteByte")) m->payload.push_back(static_cast<std::uint8_t>(value & 0xff));
}

// Low byte first, matching decode's reading: 0x1234 writes 0x34, then 0x12.
void SimHost::onWriteShort(int value) {
    if (Message *m = openFor("WriteShort")) {
        m->payload.push_back(static_cast<std::uint8_t>(value & 0xff));
        m->payload.push_back(static_cast<std::uint8_t>((value >> 8) & 0xff));
    }
}

void SimHost::onWriteString(const char *text) {
    if (Message *m = openFor("WriteString")) {
        // A null string writes just the terminating 0.
        for (const char *c = text; c && *c; ++c) m->payload.push_back(static_cast<std::uint8_t>(*c));
        m->payload.push_back(0);
    }
}

void SimHost::onMessageEnd() {
    if (!open_) {
        framingError("MessageEnd with no message open");
        return;
    }
    Message &m = *open_;
    const std::size_t size = m.payload.size();
    // An oversized payload is flagged but still sent.
    if (size > wire::MAX_MSG_PAYLOAD)
        m.errors.push_back("payload of " + std::to_string(size) + " bytes is over the " +
                           std::to_string(wire::MAX_MSG_PAYLOAD) + "-byte limit");
    if (auto name = userMsgName(m.type)) {
        // A negative registered size means no fixed size is checked. Otherwise the payload must
        // match it exactly.
        const int registered = userMsgs().at(*name).size;
        if (registered >= 0 && static_cast<std::size_t>(registered) != size)
            m.errors.push_back("user message " + *name + " carries " + std::to_string(size) +
                               " bytes but was registered with " + std::to_string(registered));
    }
    send();
}

// Callers must have a message open. The record refers to the message by its index in messages_.
void SimHost::send() {
    messages_.push_back(std::move(*open_));
    open_.reset();
    record(Effect::MessageSent, messages_.size() - 1);
}

}  // namespace qvsim
