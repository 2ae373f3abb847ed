#include "playback/song_length_calculator.h"

#include <algorithm>
#include <vector>
#include "module/module.h"
#include "playback/effect_memory.h"

namespace
{
struct OrderEnd
{
	bool songEnds;
	int nextOrder;
	int startStep;
};

bool isPositionEffect(EffectType t)
{
	return t == EffectType::PositionJump || t == EffectType::SongEnd || t == EffectType::PatternBreak;
}

// Where play goes after the order's last step (size - 1), by playback's rules: the position
// effects of that step over all tracks are stored as playback stores them and applied in
// that order, each one that takes effect replacing the whole next position.
OrderEnd resolveOrderEnd(const Song& song, int order, size_t size)
{
	const int orderCount = static_cast<int>(song.getOrderSize());
	OrderEnd end{ false, (order + 1) % orderCount, 0 };
	if (size == 0) return end;

	EffectMemory posEffects;
	for (const TrackAttribute& attrib : song.getTrackAttributes()) {
		const Step& step = song.getTrack(attrib.number).getPatternFromOrderNumber(order)
							   .getStep(static_cast<int>(size) - 1);
		for (int i = 0; i < Step::N_EFFECT; ++i) {
			Effect e = effect_utils::validateEffect(attrib.source, step.getEffectID(i), step.getEffectValue(i));
			if (isPositionEffect(e.type)) posEffects.enqueue(e);
		}
	}

	for (const Effect& e : posEffects) {
		switch (e.type) {
		case EffectType::SongEnd:
			end.songEnds = true;
			break;
		case EffectType::PatternBreak:
		{
			const int next = (order + 1) % orderCount;
			if (e.value >= 0 && static_cast<size_t>(e.value) < song.getPatternSizeFromOrderNumber(next)) {
				end = { false, next, e.value };
			}
			break;
		}
		case EffectType::PositionJump:
			if (e.value >= 0 && e.value < orderCount) end = { false, e.value, 0 };
			break;
		default:
			break;
		}
	}
	return end;
}

// The groove the tick counter would play: an unknown number plays groove 0, an empty list
// plays the current speed, and entries below one tick count one tick.
std::vector<int> playableGroove(const Module& mod, int n, int speed)
{
	std::vector<int> groove;
	if (mod.getGrooveCount() > 0) {
		if (n < 0 || static_cast<size_t>(n) >= mod.getGrooveCount()) n = 0;
		groove = mod.getGroove(n);
	}
	if (groove.empty()) groove.push_back(speed);
	for (int& g : groove) g = std::max(1, g);
	return groove;
}
}

SongLengthCalculator::SongLengthCalculator(Module& mod, int songNum)
	: module_(mod), songNum_(songNum)
{
}

void SongLengthCalculator::totalStepCount(uint64_t& introSize, uint64_t& loopSize) const
{
	const Song& song = module_.getSong(songNum_);
	const size_t orderCount = song.getOrderSize();
	introSize = 0;
	loopSize = 0;
	if (orderCount == 0) return;

	// The step sum reached when each order was first entered; -1 while not entered.
	std::vector<int64_t> sumAtEntry(orderCount, -1);
	int order = 0;
	int firstStep = 0;
	uint64_t sum = 0;
	while (true) {
		if (sumAtEntry[static_cast<size_t>(order)] >= 0) {
			introSize = static_cast<uint64_t>(sumAtEntry[static_cast<size_t>(order)]);
			loopSize = sum - introSize;
			return;
		}
		sumAtEntry[static_cast<size_t>(order)] = static_cast<int64_t>(sum);

		const size_t size = song.getPatternSizeFromOrderNumber(order);
		const size_t start = static_cast<size_t>(firstStep);
		if (size > start) sum += size - start;

		OrderEnd end = resolveOrderEnd(song, order, size);
		if (end.songEnds) {
			introSize = sum;
			loopSize = 0;
			return;
		}
		order = end.nextOrder;
		firstStep = end.startStep;
	}
}

double SongLengthCalculator::approximateLengthBySecond() const
{
	const Song& song = module_.getSong(songNum_);
	const size_t orderCount = song.getOrderSize();
	if (orderCount == 0) return 0.0;

	// A tick frequency of 0 (a module file may hold it) plays as 1 Hz, as the audio stream counts it.
	const double rate = std::max(1u, module_.getTickFrequency());
	// Tempo and speed below 1 play as 1, as in the tick counter.
	int tempo = std::max(1, song.getTempo());
	int speed = std::max(1, song.getSpeed());
	std::vector<int> groove = playableGroove(module_, song.getGroove(), speed);
	size_t grooveIdx = 0;
	bool isTempoMode = song.isUsedTempo();
	auto ticksPerStep = [&] { return speed * (2.5 * rate) / tempo; };
	double stepTicks = ticksPerStep();

	std::vector<bool> visited(orderCount, false);
	const std::vector<TrackAttribute> attribs = song.getTrackAttributes();
	double total = 0.0;
	int order = 0;
	int startStep = 0;
	EffectMemory speedEffects;
	while (!visited[static_cast<size_t>(order)]) {
		visited[static_cast<size_t>(order)] = true;

		const size_t size = song.getPatternSizeFromOrderNumber(order);
		for (size_t i = static_cast<size_t>(startStep); i < size; ++i) {
			speedEffects.clear();
			for (const TrackAttribute& attrib : attribs) {
				const Step& step = song.getTrack(attrib.number).getPatternFromOrderNumber(order)
									   .getStep(static_cast<int>(i));
				for (int c = 0; c < Step::N_EFFECT; ++c) {
					Effect e = effect_utils::validateEffect(attrib.source, step.getEffectID(c), step.getEffectValue(c));
					if (e.type == EffectType::SpeedTempoChange || e.type == EffectType::Groove) speedEffects.enqueue(e);
				}
			}

			// The same rules as playback's speed, tempo and groove effects.
			for (const Effect& e : speedEffects) {
				if (e.type == EffectType::SpeedTempoChange) {
					if (e.value > 0x1F) {
						if (!isTempoMode || e.value != tempo) {
							tempo = e.value;
							isTempoMode = true;
						}
					}
					else {
						speed = std::max(1, e.value);
						isTempoMode = true;
					}
					stepTicks = ticksPerStep();
				}
				else if (e.value >= 0 && static_cast<size_t>(e.value) < module_.getGrooveCount()) {
					groove = playableGroove(module_, e.value, speed);
					grooveIdx = 0;
					isTempoMode = false;
				}
			}

			if (isTempoMode) {
				total += stepTicks;
			}
			else {
				total += groove[grooveIdx];
				grooveIdx = (grooveIdx + 1) % groove.size();
			}
		}

		OrderEnd end = resolveOrderEnd(song, order, size);
		if (end.songEnds) break;
		order = end.nextOrder;
		startStep = end.startStep;
	}
	return total / rate;
}
