#pragma once

#include <cstdint>
#include <QString>

class AudioStream;

// The choice of sound back end and device at start-up. The configured pair is tried first
// (its device replaced by the back end's default when that back end no longer lists it);
// on the first launch, or when the configured pair does not open (a damaged or emptied
// settings file, a server that has gone), every back end is tried in the listed order with
// its default device, as the first launch does. Only a pair that opened is a choice worth
// storing: one that failed would silence every later start.
namespace sound_output
{
struct Choice
{
	bool opened = false;
	QString backend;  // what opened; empty when nothing did
	QString device;
	// A configured back end was given up for another one; the user is told once.
	bool replacedConfigured = false;
	QString detail;	 // why the last attempt failed, when nothing opened
};

struct Request
{
	QString backend;
	QString device;
	bool isFirstLaunch = false;
	uint32_t rate = 0;
	uint32_t duration = 0;
	uint32_t tickRate = 0;
};

Choice open(AudioStream& stream, const Request& request);
}
