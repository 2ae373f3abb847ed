// Compiled into every audio test. RtAudio 5.2's Pulse back end and libpulse
// leave small allocations behind (device probing, failed opens) that no
// caller can free; they are the libraries' leaks, not ours.
extern "C" const char* __lsan_default_suppressions()
{
	return "leak:RtApiPulse::\n"
		   "leak:libpulse.so\n"
		   "leak:libpulsecommon\n";
}
