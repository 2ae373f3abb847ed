#include "playback/tick_counter.h"

#include <algorithm>
#include <climits>
#include <cmath>

TickCounter::TickCounter()
	: isPlaying_(false),
	  tempo_(150),
	  interruptRate_(60),
	  grooveIdx_(-1),
	  speed_(6),
	  stepTicks_(6),
	  restTicks_(0),
	  tickDiff_(0.0f),
	  carry_(0.0f),
	  prevCarry_(0.0f)
{
}

void TickCounter::setInterruptRate(unsigned int rate)
{
	interruptRate_ = static_cast<int>(std::min<unsigned int>(rate, INT_MAX));
	updateTickDifference();
}

// Tempo and speed come from module files and effects: values below 1 would divide by zero
// (tempo) or freeze the song (speed) on the audio thread, so they are raised to 1.
void TickCounter::setTempo(int tempo)
{
	tempo_ = std::max(1, tempo);
	updateTickDifference();
	resetRest();
}

int TickCounter::getTempo() const
{
	return tempo_;
}

void TickCounter::setSpeed(int speed)
{
	speed_ = std::max(1, speed);
	updateTickDifference();
	resetRest();
}

int TickCounter::getSpeed() const
{
	return speed_;
}

void TickCounter::setGroove(const std::vector<int>& groove)
{
	groove_ = groove;
	// An empty groove has no step length to give; it plays as a groove of the current speed.
	if (groove_.empty()) groove_.push_back(speed_);
	if (grooveIdx_ != -1) grooveIdx_ = 0;
}

bool TickCounter::getGrooveEnabled() const
{
	return grooveIdx_ != -1;
}

void TickCounter::setPlayState(bool isPlaying)
{
	isPlaying_ = isPlaying;
}

int TickCounter::countUp()
{
	prevCarry_ = carry_;
	if (!isPlaying_) return -1;

	if (restTicks_) {
		return restTicks_--;
	}

	const int n = grooveIdx_ == -1 ? speedStepFrom(carry_) : takeGrooveEntry();
	stepTicks_ = n;
	if (n <= 0) {
		stepTicks_ = 1;
		restTicks_ = 0;
	}
	else {
		restTicks_ = n - 1;
	}
	return 0;
}

void TickCounter::resetCount()
{
	restTicks_ = 0;
	carry_ = 0.0f;
	prevCarry_ = 0.0f;
}

int TickCounter::getCountsInCurrentStep() const
{
	return stepTicks_;
}

void TickCounter::updateTickDifference()
{
	// The tempo is scaled in float, exactly as the int product would be where that fits.
	tickDiff_ = (static_cast<float>(interruptRate_) * 10.0f * static_cast<float>(speed_))
				/ (static_cast<float>(tempo_) * 4.0f)
				- static_cast<float>(speed_);
}

int TickCounter::speedStepFrom(float carry)
{
	const float x = carry + tickDiff_;
	// Any tempo, speed and rate the setters take: past the longest step the count stops at
	// it (no fraction is left to carry there), never converting a float outside int.
	if (!(std::fabs(x) < MAX_STEP_TICKS)) {
		carry_ = 0.0f;
		return stepTicksOf(x < 0 ? -MAX_STEP_TICKS : MAX_STEP_TICKS);
	}
	const int whole = static_cast<int>(x);
	carry_ = x - static_cast<float>(whole);
	return stepTicksOf(whole);
}

int TickCounter::stepTicksOf(int whole) const
{
	return static_cast<int>(std::clamp<long long>(static_cast<long long>(speed_) + whole, INT_MIN, MAX_STEP_TICKS));
}

int TickCounter::takeGrooveEntry()
{
	if (groove_.empty()) groove_.push_back(speed_);
	if (grooveIdx_ < 0 || grooveIdx_ >= static_cast<int>(groove_.size())) grooveIdx_ = 0;
	int n = groove_[static_cast<size_t>(grooveIdx_)];
	grooveIdx_ = (grooveIdx_ + 1) % static_cast<int>(groove_.size());
	return n;
}

// Sets the current step to n ticks counted from now; while stopped the full count stays as
// the rest, which the next start clears.
void TickCounter::startStep(int n, bool keepFullRest)
{
	if (n <= 0) n = 1;
	stepTicks_ = n;
	restTicks_ = n;
	if (isPlaying_ || !keepFullRest) restTicks_ = n - 1;
}

// A tempo or speed change restarts the step under way, counted from the carry it began with.
void TickCounter::resetRest()
{
	startStep(grooveIdx_ == -1 ? speedStepFrom(prevCarry_) : takeGrooveEntry(), true);
}

void TickCounter::setGrooveState(GrooveState state)
{
	switch (state) {
	case GrooveState::On:
		grooveIdx_ = 0;
		carry_ = 0.0f;
		prevCarry_ = 0.0f;
		if (isPlaying_) {
			if (groove_.empty()) groove_.push_back(speed_);
			startStep(groove_.front(), false);
		}
		break;
	case GrooveState::Restart:
		grooveIdx_ = 0;
		startStep(takeGrooveEntry(), true);
		carry_ = 0.0f;
		prevCarry_ = 0.0f;
		break;
	case GrooveState::Off:
		grooveIdx_ = -1;
		startStep(speedStepFrom(prevCarry_), true);
		break;
	default:
		break;
	}
}
