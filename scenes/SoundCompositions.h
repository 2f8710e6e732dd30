#pragma once
// What each sound of the game is made of: the two background tracks, the effects and the booster
// hums, each composed in code on the synthesiser (platform/audio/Synth.h, Instruments.h).
// Pure functions of nothing: every call makes the same samples (mono, synth::kSampleRate), and
// none touches shared state, so they may run on any thread. Shots start and end at silence;
// loops join end to start without a click. Which slot plays which: SoundSlots.h.
#include "platform/audio/Synth.h"

namespace sounds {

using Buffer = platform::synth::Buffer;

// The menu: a calm, warm loop in F major at 96 beats a minute, four bars (10 s).
[[nodiscard]] Buffer menuBackground();
// The match: a driving loop in A minor at 120 beats a minute, eight bars (16 s).
[[nodiscard]] Buffer gameBackground();

// A soft wooden tick with a rounded body, 25 ms: every button.
[[nodiscard]] Buffer buttonClick();
// The eating blip: a quiet rising droplet of about 40 ms, soft enough to play constantly.
[[nodiscard]] Buffer eatBlip();
// An airy swoosh with a two-note chime at its crest: the loading cover, and pages and popups opening.
[[nodiscard]] Buffer loadingChime();
[[nodiscard]] Buffer pageChime();
// A short swish with a plucked note, rising and falling: paging through skins, loading in and out.
[[nodiscard]] Buffer swishIn();
[[nodiscard]] Buffer swishOut();
// The menu's welcome: a rising bell arpeggio over a soft F major chord, 1.6 s.
[[nodiscard]] Buffer menuIntro();
// A skin chosen: a bubbly upward bloop and a sparkle of two plucks, 0.5 s.
[[nodiscard]] Buffer characterSound();
// Versus: a deep boom, a bright crash and a short power chord falling dark, 1.2 s.
[[nodiscard]] Buffer versusSound();
// The result sting: bells falling E - C - A onto a soft A minor chord, gentle rather than grim.
[[nodiscard]] Buffer resultSting();
// The challenge fanfare: brass pick-ups into a held C major chord, bells and a soft crash, 2.1 s.
[[nodiscard]] Buffer challengeFanfare();
// The booster hums, looping: the player's brighter and faster (2 s), the computer snakes' lower (1.5 s).
[[nodiscard]] Buffer playerBoosterHum();
[[nodiscard]] Buffer aiBoosterHum();

}  // namespace sounds
