#pragma once

// From this position (order, step) on, notes are named in this key.
struct KeySignature
{
	// Numbered by tonic; note naming keys its tables by these values.
	enum Type : int
	{
		C = 0, Cs, Db, D, Ds, Eb, E, Fb, Es, F, Fs, Gb, G, Gs, Ab, A, As, Bb, B, Cb, Bs,
	};
	static constexpr int TYPE_COUNT = 21;
	static constexpr Type DEFAULT_TYPE = E;

	Type type;
	int order;
	int step;
};

inline bool operator==(const KeySignature& a, const KeySignature& b) noexcept
{
	return a.type == b.type && a.order == b.order && a.step == b.step;
}

inline bool operator!=(const KeySignature& a, const KeySignature& b) noexcept
{
	return !(a == b);
}
