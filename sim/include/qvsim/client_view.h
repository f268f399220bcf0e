// client_view.h: what each player's game client shows from the module's messages over a run: announcements, fades,
// shakes, chat lines and trails, with when and why each one left the screen.
//
// A ClientView reads the run's stream.  Clients hear a broadcast only while
// they are connected; every map change and every disconnect wipes a
// client's screen.  All times are server seconds within their map.
#ifndef QVSIM_CLIENT_VIEW_H
#define QVSIM_CLIENT_VIEW_H

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "qvsim/client_formulas.h"
#include "qvsim/stream.h"

namespace qvsim {

// Why something left the screen.
enum class Left {
    RanOut,        // its time was up
    Wiped,         // a text: another at the same position arrived; a fade or shake: another replaced it
    Duplicate,     // a text dropped on arrival: the same text was still listed
    MapChanged,    // the map ended
    Disconnected,  // the player left
    NoClient,      // sent to a slot with no client: nobody saw it
};
// "ran-out", "wiped", "duplicate", "map-change", "disconnected", "no-client".
const char *leftName(Left l);

// One text as one screen saw it.
struct TextOutcome {
    bool shown = false;  // some frame drew it: it stayed past its arrival's frame
    double from = 0;     // arrival (a duplicate: its arrival, though never listed)
    double until = 0;    // when it left; == from when never shown
    Left left = Left::RanOut;
    std::optional<std::size_t> hiddenBy;  // index of the text that wiped it or that it duplicated
    double readable() const { return shown ? until - from : 0; }
};

// Every TE_TEXTMESSAGE, in arrival order.
struct Announcement {
    int map = 0;
    double arrive = 0;
    TextParams params;
    bool broadcast = false;  // to every client
    std::vector<int> slots;  // the clients it reached, ascending
    // As a client connected all along sees it (for a text to one slot: as that slot sees it).
    TextOutcome outcome;
};

// One client's own view of a text it received (it can differ from
// Announcement::outcome for a client that connected since the text it would duplicate).
struct TextSighting {
    std::size_t announcement = 0;
    TextOutcome outcome;
};

// A ScreenFade as one player got it.
struct Fade {
    int map = 0;
    double arrive = 0;
    FadeParams params;
    FadeTiming timing;
    std::optional<double> full;       // when it reached full strength, if before it was cleared
    std::optional<double> fullUntil;  // when it stopped being at full strength
    std::optional<double> clear;      // when another fade, the map's end or a disconnect ended it
    Left clearedBy = Left::RanOut;    // Wiped (another fade), MapChanged or Disconnected; RanOut while none
};

// A ScreenShake as one player got it.
struct Shake {
    int map = 0;
    double arrive = 0;
    ShakeParams params;
    double end = 0;  // when it stopped: ran out, or cut short (see why)
    Left why = Left::RanOut;
};

// A talk line in one player's chat area.
struct ChatEntry {
    int map = 0;
    double arrive = 0;           // the chat beep sounds then
    std::string sent;            // as the host printed it
    ChatText shown;              // as the player reads it
    std::optional<double> top;   // when it reached the area's top row
    std::optional<double> gone;  // when it left the area
    Left why = Left::RanOut;     // RanOut: scrolled away; Wiped: pushed out by a sixth line; MapChanged; Disconnected
};

// A TE_BEAMFOLLOW: a ribbon behind an entity, seen by everyone.
struct Trail {
    int map = 0;
    double arrive = 0;
    int entity = 0;  // player slot it follows
    double life = 0, width = 0;
    Rgb color{};
    double brightness = 0;         // 0 to 1
    std::optional<double> killed;  // a TE_KILLBEAM for its entity
    std::optional<double> gone;    // killed, or the map ended
};

// Everything one client saw.
struct PlayerView {
    std::vector<TextSighting> texts;
    std::vector<Fade> fades;
    std::vector<Shake> shakes;
    std::vector<ChatEntry> chat;
};

// A text no player ever saw drawn, and what hid it.
struct HiddenText {
    std::size_t announcement = 0;
    Left why = Left::Wiped;               // Wiped (in its own frame), Duplicate or NoClient, or gone at once
    std::optional<std::size_t> hiddenBy;  // the text that wiped it or that it duplicated
};

struct TextChange;  // an outcome a screen settled

class ClientView : public RecordSink {
public:
    ClientView();
    ~ClientView() override;
    ClientView(const ClientView &) = delete;
    ClientView &operator=(const ClientView &) = delete;

    void take(const Stamp &stamp, const Record &record) override;

    // ---- Everything so far ----
    const std::vector<Announcement> &announcements() const { return announcements_; }
    // Every slot that held a client at some time, ascending.
    std::vector<int> slots() const;
    // Null for a slot that never held a client.
    const PlayerView *player(int slot) const;
    const std::map<int, PlayerView> &players() const { return players_; }
    const std::vector<Trail> &trails() const { return trails_; }
    std::vector<const Trail *> trailsOf(int entity) const;

    // ---- On one player's screen at server time t of a map ----
    std::vector<std::size_t> textsOnScreen(int slot, int map, double t) const;  // indices into announcements()
    const Fade *fadeAt(int slot, int map, double t) const;                      // the fade state, null for none
    const Shake *shakeAt(int slot, int map, double t) const;                    // a running shake, or null
    std::vector<const ChatEntry *> chatAt(int slot, int map, double t) const;   // top row first
    std::vector<const Trail *> trailsAt(int map, double t) const;

    // ---- What an admin asks ----
    // Texts that were never drawn, in arrival order.
    std::vector<HiddenText> neverShown() const;

private:
    struct Screens;
    struct Recipients {
        bool broadcast = false;
        std::vector<int> slots;  // connected clients it reaches, ascending
    };
    Recipients recipients(const Message &m) const;
    void message(double now, const MessageSent &m);
    void chat(double now, const ChatPrinted &c);
    void connect(double now, const Action &a);
    void endScreen(int slot, double now, Left why);
    void endMap(double lastFrame);

    void text(double now, const Decoded &d, const Recipients &to);
    void settleBoard(const std::vector<TextChange> &changes);
    void settleTexts(int slot, const std::vector<TextChange> &changes);
    void fade(double now, const Decoded &d, const Recipients &to);
    void endFade(int slot, double now, Left why);
    void shake(double now, const Decoded &d, const Recipients &to);
    void endShake(int slot, double now, Left why);
    void beamFollow(double now, const Decoded &d, const Recipients &to);
    void killBeam(double now, const Decoded &d, const Recipients &to);
    void endTrails(double now);

    int map_ = 0;
    std::set<int> clients_;  // connected now
    std::vector<Announcement> announcements_;
    std::map<int, PlayerView> players_;
    std::vector<Trail> trails_;
    std::unique_ptr<Screens> live_;  // what each screen holds now
};

}  // namespace qvsim

#endif
