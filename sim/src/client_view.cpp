// client_view.cpp: the client model reading the run's stream: who hears each message, map changes, players coming and
// going.
#include "qvsim/client_view.h"

#include <array>
#include <type_traits>

#include "client_screens.h"
#include "qvsim/wire.h"

namespace qvsim {

namespace {

// leftName indexes this array by the Left value, so the names must stay in the enum's order.
constexpr std::array<const char *, 6> kLeftNames = {"ran-out",    "wiped",        "duplicate",
                                                    "map-change", "disconnected", "no-client"};

}  // namespace

const char *leftName(Left l) { return kLeftNames[static_cast<std::size_t>(l)]; }

// The screens are created here so every handler can dereference live_ without a check.
ClientView::ClientView() : live_(std::make_unique<Screens>()) {}
ClientView::~ClientView() = default;

// Each record is routed by its variant alternative, and any alternative not tested here is
// ignored. Every handler uses the stamp's time as `now`.
void ClientView::take(const Stamp &stamp, const Record &record) {
    const double now = stamp.time;
    std::visit(
        [&](const auto &r) {
            using R = std::decay_t<decltype(r)>;
            if constexpr (std::is_same_v<R, RunStarted>) {
                // The configured clients seed the connected set. Indexing players_ creates an
                // empty view for each slot, so they exist before any message arrives.
                if (r.config) clients_.insert(r.config->population.clients.begin(), r.config->population.clients.end());
                for (int slot : clients_) players_[slot];
            } else if constexpr (std::is_same_v<R, MapStarted>) {
                map_ = stamp.map;
            } else if constexpr (std::is_same_v<R, ActionDone>) {
                // Only an action that carried an Action and changed state can connect or
                // disconnect a slot.
                if (r.action && r.changed) connect(now, *r.action);
            } else if constexpr (std::is_same_v<R, MessageSent>) {
                message(now, r);
            } else if constexpr (std::is_same_v<R, ChatPrinted>) {
                chat(now, r);
            } else if constexpr (std::is_same_v<R, MapEnded>) {
                endMap(r.lastFrame);
            }
        },
        record);
}

// An unknown destination or the signon buffer reaches nobody. A destination needing an entity
// reaches that slot only while it is connected. Any other destination is a broadcast to every
// connected client.
ClientView::Recipients ClientView::recipients(const Message &m) const {
    const wire::Destination *d = wire::findDestination(m.dest);
    if (!d || m.dest == wire::MSG_INIT) return {};  // the signon buffer reaches clients only as they connect
    if (d->needsEntity) {
        if (clients_.count(m.entity)) return {false, {m.entity}};
        return {};
    }
    return {true, {clients_.begin(), clients_.end()}};
}

void ClientView::message(double now, const MessageSent &sent) {
    // A message a real server refuses, or one that does not read as its kind, never reaches a client.
    if (!sent.message || !sent.decoded || !sent.message->errors.empty() || !sent.decoded->error.empty()) return;
    using Handler = void (ClientView::*)(double, const Decoded &, const Recipients &);
    struct Kind {
        const char *name;
        Handler handler;
    };
    // Messages are matched by decoded kind name. A kind missing from this table is never handed to
    // a handler.
    static constexpr Kind kinds[] = {
        {"TE_TEXTMESSAGE", &ClientView::text},  {"ScreenFade", &ClientView::fade},
        {"ScreenShake", &ClientView::shake},    {"TE_BEAMFOLLOW", &ClientView::beamFollow},
        {"TE_KILLBEAM", &ClientView::killBeam},
    };
    for (const Kind &k : kinds)
        if (sent.decoded->kind == k.name) return (this->*k.handler)(now, *sent.decoded, recipients(*sent.message));
}

// A disconnect ends the screen only when the slot was in the set, so a repeated disconnect changes
// nothing.
void ClientView::connect(double now, const Action &a) {
    if (a.verb == Verb::Connect) {
        clients_.insert(a.slot);
        players_[a.slot];
    } else if (a.verb == Verb::Disconnect && clients_.erase(a.slot)) {
        endScreen(a.slot, now, Left::Disconnected);
    }
}

// Texts, fade, shake and chat all end at the same `now` and for the same reason.
void ClientView::endScreen(int slot, double now, Left why) {
    settleTexts(slot, live_->texts[slot].clear(now, why));
    endFade(slot, now, why);
    endShake(slot, now, why);
    live_->chat[slot].clear(players_[slot].chat, now, why);
}

// Everything ends at the map's last frame rather than at the record's stamp. Slots that are no
// longer connected were already ended when they disconnected.
void ClientView::endMap(double lastFrame) {
    settleBoard(live_->board.clear(lastFrame, Left::MapChanged));
    for (int slot : clients_) endScreen(slot, lastFrame, Left::MapChanged);
    endTrails(lastFrame);
}

// players_ is not erased on disconnect, so this includes every slot ever seen.
std::vector<int> ClientView::slots() const {
    std::vector<int> out;
    for (const auto &entry : players_) out.push_back(entry.first);
    return out;
}

const PlayerView *ClientView::player(int slot) const {
    const auto it = players_.find(slot);
    return it == players_.end() ? nullptr : &it->second;
}

}  // namespace qvsim
