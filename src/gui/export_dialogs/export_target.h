#pragma once

// The export target shared by the VGM and S98 dialogs: the FM chip in the low four bits
// (0 none, 1 YM2608, 2 YM2612, 4 YM2203, 8 YM2610B) and where the SSG part goes (0x10 a
// separate AY-3-8910, 0x20 a separate YM2149, neither: the FM chip's own SSG).
namespace export_target
{
enum Chip : int
{
	NO_FM = 0,
	YM2608 = 1,
	YM2612 = 2,
	YM2203 = 4,
	YM2610B = 8,
};
enum Psg : int
{
	INTERNAL_SSG = 0,
	AY8910 = 0x10,
	YM2149 = 0x20,
};

inline int make(Chip chip, Psg psg)
{
	return static_cast<int>(chip) | static_cast<int>(psg);
}

// What a target can play, and which of the summary's values show as a shortcoming.
struct Support
{
	int fmChannels;
	bool ssg;
	bool rhythm;
	bool adpcm;
	bool fmChannelsShort;	// fewer than the six FM channels of the YM2608
};

inline Support supportOf(int target)
{
	const int chip = target & 0x0f;
	Support s{};
	s.fmChannels = chip == NO_FM ? 0 : (chip == YM2203 ? 3 : 6);
	s.ssg = chip == YM2608 || chip == YM2203 || chip == YM2610B || (target & (AY8910 | YM2149));
	s.rhythm = s.adpcm = chip == YM2608;
	s.fmChannelsShort = s.fmChannels != 6;
	return s;
}
}
