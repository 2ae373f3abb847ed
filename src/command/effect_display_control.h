#pragma once

// The view in which an effect value was typed; the value is stored unreversed.
enum class EffectDisplayControl : int
{
	Unset = 0,
	// 127 - v below 128: FM volume delay typed with the reversed FM volume order.
	ReverseFMVolumeDelay = 1,
	// 256 - v above 0: brightness typed in the reversed view.
	ReverseFMBrightness = 2,
};
