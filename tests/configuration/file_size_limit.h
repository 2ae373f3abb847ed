#pragma once

#include <csignal>
#include <sys/resource.h>

// Lowers the largest file this process may write for the life of the object: a write beyond it
// fails as on a full disk, and that also stops a user with every right on the file.
class FileSizeLimit
{
public:
	explicit FileSizeLimit(rlim_t bytes)
	{
		getrlimit(RLIMIT_FSIZE, &old_);
		oldSignal_ = std::signal(SIGXFSZ, SIG_IGN);	 // the write fails instead of ending the process
		rlimit lower = old_;
		lower.rlim_cur = bytes;
		setrlimit(RLIMIT_FSIZE, &lower);
	}
	~FileSizeLimit()
	{
		setrlimit(RLIMIT_FSIZE, &old_);
		std::signal(SIGXFSZ, oldSignal_);
	}
	FileSizeLimit(const FileSizeLimit&) = delete;
	FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
	rlimit old_ {};
	void (*oldSignal_)(int) = nullptr;
};
