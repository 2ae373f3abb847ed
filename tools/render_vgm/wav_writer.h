#pragma once
#include <cstdint>
#include <fstream>
#include <string>

// Writes a 32-bit integer PCM WAV file as samples arrive; the sizes are filled in by finish().
class WavWriter
{
public:
	WavWriter(const std::string& path, uint32_t rate, uint16_t channels);
	~WavWriter();
	// Interleaved frames: channels values each.
	void write(const int32_t* interleaved, size_t frames);
	// Completes the header; true when the file was written in full.
	bool finish();

private:
	void writeHeader(uint32_t dataBytes);

	std::ofstream out_;
	uint32_t rate_;
	uint16_t channels_;
	uint64_t dataBytes_ = 0;
	bool finished_ = false;
};
