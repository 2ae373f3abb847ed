#pragma once

#include <vector>

// How a song's groove is switched when it is loaded or changed by an effect.
enum class GrooveState : int
{
	On = 0,
	Restart = 1,
	Off = 2,
};

// Turns tempo and speed (or a groove) and the tick rate into ticks per step, carrying the
// fractional tick from step to step so that the average step length holds.
// Not locked: the playback manager calls it under its own mutex.
class TickCounter
{
public:
	// The longest step counted in tempo mode: 2^24 ticks, past where a float holds a fraction,
	// over 77 hours at 60 Hz.
	static constexpr int MAX_STEP_TICKS = 1 << 24;

	TickCounter();

	void setInterruptRate(unsigned int rate);
	void setTempo(int tempo);
	int getTempo() const;
	void setSpeed(int speed);
	int getSpeed() const;
	void setGroove(const std::vector<int>& groove);
	void setGrooveState(GrooveState state);
	bool getGrooveEnabled() const;

	void setPlayState(bool isPlaying);
	/// -1 while stopped, 0 on the first tick of a step, else the ticks left counting this one.
	int countUp();
	void resetCount();
	int getCountsInCurrentStep() const;

private:
	bool isPlaying_;
	int tempo_;
	int interruptRate_;
	std::vector<int> groove_;
	int grooveIdx_;
	int speed_;
	int stepTicks_;
	int restTicks_;
	float tickDiff_;
	float carry_;
	float prevCarry_;

	void updateTickDifference();
	void resetRest();
	// The speed plus the whole ticks gathered from the given carry; the fraction left becomes the carry.
	int speedStepFrom(float carry);
	// The speed plus whole ticks, at most MAX_STEP_TICKS.
	int stepTicksOf(int whole) const;
	int takeGrooveEntry();
	void startStep(int n, bool keepFullRest);
};
