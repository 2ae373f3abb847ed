// Compiled into every widget test. The windowing and font libraries under Qt
// keep caches for the life of the process (fontconfig, xcb, Mesa, the Pulse
// client RtAudio opens); they are theirs, not ours.
extern "C" const char* __lsan_default_suppressions()
{
	return "leak:libfontconfig\n"
		   "leak:libxcb\n"
		   "leak:libX11\n"
		   "leak:libdbus\n"
		   "leak:libglib\n"
		   "leak:libGLX\n"
		   "leak:libEGL\n"
		   "leak:libgallium\n"
		   "leak:libLLVM\n"
		   "leak:RtApiPulse::\n"
		   "leak:libpulse.so\n"
		   "leak:libpulsecommon\n"
		   "leak:libasound\n"
		   "leak:libjack\n";
}
