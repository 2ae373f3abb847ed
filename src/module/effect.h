#pragma once

#include <string>
#include "module/sound_source.h"

enum class EffectType : int
{
	NoEffect = 0,
	Arpeggio = 1,
	PortamentoUp = 2,
	PortamentoDown = 3,
	TonePortamento = 4,
	Vibrato = 5,
	Tremolo = 6,
	Pan = 7,
	VolumeSlide = 8,
	PositionJump = 9,
	SongEnd = 10,
	PatternBreak = 11,
	SpeedTempoChange = 12,
	NoteDelay = 13,
	Groove = 14,
	Detune = 15,
	NoteSlideUp = 16,
	NoteSlideDown = 17,
	NoteRelease = 18,
	TransposeDelay = 19,
	MasterVolume = 20,
	VolumeDelay = 21,
	ToneNoiseMix = 22,
	NoisePitch = 23,
	HardEnvHighPeriod = 24,
	HardEnvLowPeriod = 25,
	AutoEnvelope = 26,
	FBControl = 27,
	TLControl = 28,
	MLControl = 29,
	ARControl = 30,
	DRControl = 31,
	RRControl = 32,
	RegisterAddress0 = 33,
	RegisterAddress1 = 34,
	RegisterValue = 35,
	Brightness = 36,
	FineDetune = 37,
	NoteCut = 38,
	Retrigger = 39,
	ExtendedVolumeSlide = 40,
};

// An effect as playback works with it; {NoEffect, -1} means none.
struct Effect
{
	EffectType type;
	int value;
};

inline bool operator==(const Effect& a, const Effect& b) noexcept
{
	return a.type == b.type && a.value == b.value;
}

inline bool operator!=(const Effect& a, const Effect& b) noexcept
{
	return !(a == b);
}

namespace effect_utils
{
// The effect an id names on tracks of the source; NoEffect for an unknown id or one
// not valid there. For the letter-and-digit ids (A, D, M, T) only the letter is looked at.
EffectType validateEffectId(SoundSource source, const std::string& id) noexcept;

// The effect and value playback carries out. The operator or tick digit of the
// letter-and-digit ids lands in bits 8-11 above the two-digit value. Ids read from
// files are untrusted and this runs on the audio thread, so anything that is not a
// well-formed effect, a bad digit included, is {NoEffect, -1} rather than an error.
Effect validateEffect(SoundSource source, const std::string& id, int value) noexcept;
}
