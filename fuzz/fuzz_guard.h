#pragma once

#include <cstdlib>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include "io/file_io_error.h"

// Runs one reader on hostile bytes. A reader may succeed or fail with the documented file
// errors; any other exception is a finding, and so is a crash or a sanitizer report.
template <typename F>
int runGuarded(F&& reader)
{
	try {
		reader();
	}
	catch (const io::FileIOError&) {
	}
	catch (const std::out_of_range&) {
	}
	catch (const std::exception& e) {
		std::fprintf(stderr, "unexpected exception: %s\n", e.what());
		std::abort();
	}
	catch (...) {
		std::fprintf(stderr, "unexpected non-standard exception\n");
		std::abort();
	}
	return 0;
}
