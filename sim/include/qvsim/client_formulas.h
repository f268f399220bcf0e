// client_formulas.h: how a GoldSrc client draws the module's messages frame by frame: text write-out and colours, fade
// alpha, shake envelope, and the chat line as printed.
//
// Times are seconds on the client's clock.  These functions are the
// reference for the report page's script, which draws what they describe.
#ifndef QVSIM_CLIENT_FORMULAS_H
#define QVSIM_CLIENT_FORMULAS_H

#include <array>
#include <optional>
#include <string>

#include "qvsim/decode.h"

namespace qvsim {

using Rgb = std::array<int, 3>;
using Rgba = std::array<int, 4>;

// ---- The announcement (TE_TEXTMESSAGE) ----

// The write-out effect, the one the module sends: characters appear one by one.
constexpr int kWriteOutEffect = 2;

struct TextParams {
    int channel = 0;
    double x = 0, y = 0;  // fractions of the screen; negative values align right or bottom, -1 centres
    int effect = 0;
    Rgba color1{}, color2{};  // r, g, b, a
    double fadeIn = 0, fadeOut = 0, hold = 0;
    double fx = 0;  // effect time; 0 unless the effect is write-out
    std::string text;
};

// The fields of a decoded TE_TEXTMESSAGE.
TextParams textParams(const Decoded &d);

// Two texts at one position (within 0.0001 of the screen each way).
bool samePosition(const TextParams &a, const TextParams &b);

// Seconds from a text's start to its removal: with write-out the fade-in is per
// byte, fadeIn × L + hold + fadeOut; otherwise fadeIn + hold + fadeOut.
double textLifetime(const TextParams &p);

// Local time at which write-out stops and the fade to black starts: fadeIn × L + hold.
double textFadeTime(const TextParams &p);

// Characters drawn in all (the bytes of the text less its newlines).
int textCharacters(const TextParams &p);

// Characters written by local time t: the k-th is drawn once k × fadeIn <= t.
int charactersWritten(const TextParams &p, double t);

// The colour of the k-th drawn character (k from 1) at local time t, drawn additively.
Rgb characterColour(const TextParams &p, int k, double t);

// Where a text is drawn on a W × H screen, in pixels from the top left, kept on screen: the left edge of a line
// `lineWidth` wide in a block whose widest line is `widest` (x = −1 centres each line), and the top of a block
// `height` tall (y = −1 centres it).
double textLineLeft(double x, double screenWidth, double lineWidth, double widest);
double textBlockTop(double y, double screenHeight, double height);

// ---- The screen fade (ScreenFade) ----

struct FadeParams {
    double duration = 0, hold = 0;  // seconds
    int flags = 0;                  // wire::FFADE_*
    Rgba color{};                   // r, g, b, alpha
};

// The fields of a decoded ScreenFade.
FadeParams fadeParams(const Decoded &d);

// What the client schedules when a fade arrives; nothing with a zero duration.
struct FadeTiming {
    bool scheduled = false;
    double speed = 0;  // alpha a second, negative when fading out
    double end = 0, totalEnd = 0, reset = 0;
};
FadeTiming fadeTiming(const FadeParams &p, double arrive);

// The fade's alpha at `now`, 0 to its own alpha.
double fadeAlpha(const FadeParams &p, const FadeTiming &t, double now);

// When its alpha first reaches its full value (never for alpha 0), and until
// when it stays there (empty: for good, until something replaces it).
std::optional<double> fadeFullFrom(const FadeParams &p, const FadeTiming &t, double arrive);
std::optional<double> fadeFullUntil(const FadeParams &p, const FadeTiming &t, double arrive);

// When it stops showing anything by itself (empty: it stays).
std::optional<double> fadeGone(const FadeParams &p, const FadeTiming &t, double arrive);

// A modulating fade multiplies each scene channel by this over 256, given the
// fade's channel c and its alpha.
int modulate(int c, int alpha);

// ---- The screen shake (ScreenShake) ----

struct ShakeParams {
    double amplitude = 0;  // world units
    double duration = 0;   // seconds
    double frequency = 0;  // new offsets a second
};

// The fields of a decoded ScreenShake.
ShakeParams shakeParams(const Decoded &d);

// When a shake that arrived at `arrive` stops: it runs at least 0.01 s.
double shakeEnd(const ShakeParams &p, double arrive);

// The share of the random offset applied at `now`: f² with f = (end − now) / duration, 0 once over or
// when the amplitude or the frequency is 0.
double shakeEnvelope(const ShakeParams &p, double arrive, double now);

// The whole factor the offset is multiplied by: f² × sin(now × frequency / f).
double shakeFactor(const ShakeParams &p, double arrive, double now);

// ---- The chat area ----

// A talk line as the client prints it: it is a printf format with four empty
// string arguments, so %% shows one %, %s shows nothing, and any other
// conversion (or a fifth) reads what the client's C library finds: kept as
// typed and marked uncertain.
struct ChatText {
    std::string text;
    bool uncertain = false;
};
ChatText chatAsShown(const std::string &sent);

}  // namespace qvsim

#endif
