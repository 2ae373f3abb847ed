#pragma once

#include <cstdlib>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include "io/file_io_error.h"

// Runs one reader on hostile bytes. A reader may succeed or fail with the documented file
// errors; any other exception is a finding, and so is a crash or a sanitizer report.
// alsoDocumented names the further standard exceptions a format's reader may throw.
// With ORRIS_FUZZ_TRACE set, every refusal is printed (to see whether a seed still loads).
inline void traceRefusal(const char* what)
{
	static const bool on = std::getenv("ORRIS_FUZZ_TRACE") != nullptr;
	if (on) std::fprintf(stderr, "refused: %s\n", what);
}

template <typename F, typename Extra>
int runGuarded(F&& reader, Extra&& alsoDocumented)
{
	try {
		reader();
	}
	catch (const io::FileIOError& e) {
		traceRefusal(e.what());
	}
	catch (const std::out_of_range& e) {
		traceRefusal(e.what());
	}
	catch (const std::exception& e) {
		if (alsoDocumented(e)) {
			traceRefusal(e.what());
			return 0;
		}
		std::fprintf(stderr, "unexpected exception: %s\n", e.what());
		std::abort();
	}
	catch (...) {
		std::fprintf(stderr, "unexpected non-standard exception\n");
		std::abort();
	}
	return 0;
}

// For the registries the program loads files through: every refusal there is a file error
// in the program's own words, so even a range error is a finding.
template <typename F>
int runFileReader(F&& reader)
{
	try {
		reader();
	}
	catch (const io::FileIOError& e) {
		traceRefusal(e.what());
	}
	catch (const std::exception& e) {
		std::fprintf(stderr, "a refusal that is not a file error: %s\n", e.what());
		std::abort();
	}
	catch (...) {
		std::fprintf(stderr, "unexpected non-standard exception\n");
		std::abort();
	}
	return 0;
}

template <typename F>
int runGuarded(F&& reader)
{
	return runGuarded(reader, [](const std::exception&) { return false; });
}

// Stops the run with a message: a reader broke a promise without throwing or crashing.
[[noreturn]] inline void finding(const char* what)
{
	std::fprintf(stderr, "finding: %s\n", what);
	std::abort();
}
