/* engine.h: the engine and game numbers the module's messages and chat lines carry.
 *
 * These are the module's own statement of the wire; the host side keeps its
 * own and does not read this file. */
#ifndef RANDOMEVENTS_ENGINE_H
#define RANDOMEVENTS_ENGINE_H

enum {
    MSG_ONE = 1,         /* reliable, to one client */
    MSG_ALL = 2,         /* reliable, to every client */
    SVC_TEMPENTITY = 23, /* server message carrying a temporary entity */
    TE_BEAMFOLLOW = 22,  /* beam trail that follows an entity */
    TE_TEXTMESSAGE = 29, /* on-screen HUD text */
    TE_KILLBEAM = 99,    /* removes every beam attached to an entity */
    HUD_PRINTTALK = 3    /* ClientPrint into the chat area */
};

/* Payload sizes the user messages are registered with. */
enum {
    SCREENSHAKE_BYTES = 6, /* amplitude, duration, frequency: three shorts */
    SCREENFADE_BYTES = 10  /* duration, holdTime, flags: three shorts; r, g, b, a */
};

/* Screen fade flags. */
enum { FFADE_OUT = 1, FFADE_MODULATE = 2, FFADE_STAYOUT = 4 };

#endif
