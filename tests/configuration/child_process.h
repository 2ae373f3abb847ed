#pragma once

#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

// Runs the current test once more in a child process of its own: this test program started
// afresh with only that test, and ORRIS_TEST_CHILD set to a role that the test reads to know it
// is the child. What the child does to itself (a mount namespace with a small file system, a
// limit on file sizes) and a kill of it stay with it, and a failure in it is the parent's.
namespace child_process
{
// The role this process was started in by a parent test; empty in the parent.
std::string role();
// The value of a variable that the parent handed to the child.
std::string variable(const char* name);

// Runs between the fork and the start of the test program, in the child: system calls only
// (nothing that allocates or locks). Returns nullptr to go on, else why the test cannot run
// here, and the child ends with SKIPPED.
using BeforeStart = const char* (*)(const void* argument);
constexpr int SKIPPED = 77;

struct Running
{
	pid_t pid = -1;
	int output = -1;  // the child's standard output and error, to read
};

struct Result
{
	int exitCode = -1;	// -1 when it did not exit
	int signal = 0;		// the signal that ended it
	std::string output;
	bool skipped() const { return exitCode == SKIPPED; }
	bool passed() const { return exitCode == 0; }
};

// Starts the current test in a child with the role and the extra variables.
Running start(const std::string& role, const std::vector<std::pair<std::string, std::string>>& variables = {},
			  BeforeStart before = nullptr, const void* argument = nullptr);
// Reads the child's output until it holds marker or the time is up; whether it came.
bool waitFor(Running& child, std::string& output, const std::string& marker, int milliseconds);
// Reads the rest of its output and waits for it to end (ended at once past the time).
Result finish(Running& child, std::string output = {}, int milliseconds = 240000);
// start and finish in one.
Result run(const std::string& role, const std::vector<std::pair<std::string, std::string>>& variables = {},
		   BeforeStart before = nullptr, const void* argument = nullptr);
}
