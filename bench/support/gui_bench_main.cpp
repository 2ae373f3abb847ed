// The one main of every widget benchmark. The application object lives on this stack: it is
// built before the first benchmark and destroyed before static teardown, while the windowing
// system's own objects (input devices, screens) still exist. A static application object
// would go after them and crash at exit on some platforms.
#include <benchmark/benchmark.h>

#include <QApplication>

int main(int argc, char** argv)
{
	// Without a display named, the widgets draw offscreen.
	if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
	QApplication app(argc, argv);
	benchmark::Initialize(&argc, argv);
	if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	return 0;
}
