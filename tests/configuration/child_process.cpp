/*
 * Runs the current test again in a new process, for tests that need a process of their own. start
 * launches the same program, limited to the same test, with a role in the environment that the
 * test reads through role() to tell that it is the child. Standard output and error come back
 * through one pipe. waitFor can watch that output for a marker, and finish must follow to close
 * the pipe and collect the exit status; run does start and finish in one go.
 */
#include "child_process.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <gtest/gtest.h>

extern char** environ;

namespace child_process
{
namespace
{
constexpr const char* ROLE = "ORRIS_TEST_CHILD";

bool startsWith(const std::string& text, const std::string& prefix)
{
	return text.compare(0, prefix.size(), prefix) == 0;
}

std::string testName()
{
	const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
	return info ? std::string(info->test_suite_name()) + "." + info->name() : std::string();
}

std::string self()
{
	char path[PATH_MAX];
	// readlink adds no terminating zero, so the string is built from the returned length. On
	// failure the result is empty, which makes start give up before forking.
	const ssize_t n = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
	return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

void say(const char* text)
{
	// Written straight to the descriptor because start calls this between fork and exec, where
	// buffered streams may be in an unusable state.
	if (::write(STDERR_FILENO, text, std::strlen(text)) < 0) {
		// nothing more to say it with
	}
}

// Reads what is there within the time; false at the end of the output.
bool readSome(int fd, std::string& output, int milliseconds)
{
	pollfd p{ fd, POLLIN, 0 };
	// A timeout also returns true: nothing has arrived yet, but the output is still open. Callers
	// keep their own deadline.
	if (::poll(&p, 1, milliseconds) <= 0) return true;
	char buffer[4096];
	const ssize_t n = ::read(fd, buffer, sizeof(buffer));
	if (n < 0 && errno == EINTR) return true;
	if (n <= 0) return false;
	output.append(buffer, static_cast<size_t>(n));
	return true;
}
}

std::string role()
{
	const char* value = std::getenv(ROLE);
	return value ? value : "";
}

std::string variable(const char* name)
{
	const char* value = std::getenv(name);
	return value ? value : "";
}

Running start(const std::string& role, const std::vector<std::pair<std::string, std::string>>& variables,
			  BeforeStart before, const void* argument)
{
	Running child;
	// Everything the child needs is made before the fork: after it, only system calls.
	const std::string program = self();
	const std::string filter = "--gtest_filter=" + testName();
	std::vector<std::string> env;
	for (char** e = environ; *e; ++e) {
		const std::string entry = *e;
		// The parent's report file and its share of the tests are not the child's.
		if (startsWith(entry, std::string(ROLE) + "=") || startsWith(entry, "GTEST_")) continue;
		bool replaced = false;
		// The "=" is part of the comparison, so replacing AB doesn't drop ABC. Inherited entries
		// are left out because a name listed twice could still yield its old value.
		for (const auto& [name, value] : variables) replaced = replaced || startsWith(entry, name + "=");
		if (!replaced) env.push_back(entry);
	}
	env.push_back(std::string(ROLE) + "=" + role);
	for (const auto& [name, value] : variables) env.push_back(name + "=" + value);
	// These pointers refer to the strings in env, which must not grow or change from here on.
	std::vector<char*> envp;
	for (std::string& e : env) envp.push_back(e.data());
	envp.push_back(nullptr);
	std::string arg0 = program, arg1 = filter, arg2 = "--gtest_color=no";
	char* argv[] = { arg0.data(), arg1.data(), arg2.data(), nullptr };

	int fds[2];
	// The close-on-exec flag removes the original descriptors from the new program; the copies
	// made by dup2 stay open. The parent must close its own write end too, or reading would never
	// reach the end of the output.
	if (program.empty() || ::pipe2(fds, O_CLOEXEC) != 0) return child;
	const pid_t pid = ::fork();
	if (pid == 0) {
		::dup2(fds[1], STDOUT_FILENO);
		::dup2(fds[1], STDERR_FILENO);
		// Runs in the child, after the redirection, so the reason it returns for skipping reaches
		// the parent's output. _exit leaves out the exit handlers and buffers inherited from the
		// parent.
		if (before) {
			if (const char* why = before(argument)) {
				say(why);
				say("\n");
				::_exit(SKIPPED);
			}
		}
		::execve(program.c_str(), argv, envp.data());
		// execve returns only if it failed.
		say("the test program could not be started again\n");
		::_exit(127);
	}
	::close(fds[1]);
	if (pid < 0) {
		::close(fds[0]);
		return child;
	}
	child.pid = pid;
	child.output = fds[0];
	return child;
}

bool waitFor(Running& child, std::string& output, const std::string& marker, int milliseconds)
{
	const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
	// The text is searched as a whole, so a marker split over two reads is found, and one already
	// present succeeds without waiting.
	while (output.find(marker) == std::string::npos) {
		const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
		if (left.count() <= 0 || child.output < 0) return false;
		const int slice = static_cast<int>(std::min<long long>(left.count(), 100));
		if (!readSome(child.output, output, slice)) return output.find(marker) != std::string::npos;
	}
	return true;
}

// output takes what waitFor has already read, so the result holds the text from the beginning.
Result finish(Running& child, std::string output, int milliseconds)
{
	Result result;
	if (child.pid < 0) {
		result.output = "the child could not be started";
		return result;
	}
	const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
	bool late = false;
	// Ends when no process holds the write end any more. The deadline is checked after each wait
	// of up to 100 ms, so it can be overrun by about that much.
	while (readSome(child.output, output, 100)) {
		if (std::chrono::steady_clock::now() > deadline) {
			late = true;
			::kill(child.pid, SIGKILL);
			break;
		}
	}
	::close(child.output);
	child.output = -1;
	int status = 0;
	// Collects the child so that it doesn't remain as a zombie, and tries again if a signal
	// interrupts the wait. A child killed for being late is reported here with SIGKILL as its
	// signal.
	while (::waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
	}
	child.pid = -1;
	if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
	if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
	result.output = late ? output + "\n(the child ran out of time)" : output;
	return result;
}

Result run(const std::string& role, const std::vector<std::pair<std::string, std::string>>& variables,
		   BeforeStart before, const void* argument)
{
	Running child = start(role, variables, before, argument);
	return finish(child);
}
}
