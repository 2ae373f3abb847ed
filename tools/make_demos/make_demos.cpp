// make_demos <folder>: writes the demo modules and instruments into the folder.
#include <cstdio>
#include <exception>
#include <QDir>
#include "demo_songs.h"

int main(int argc, char** argv)
{
	if (argc != 2) {
		std::fprintf(stderr, "usage: make_demos <folder>\n");
		return 2;
	}
	try {
		QDir().mkpath(QString::fromLocal8Bit(argv[1]) + "/instruments");
		for (const std::string& path : demo_songs::writeAll(argv[1])) std::printf("%s\n", path.c_str());
		return 0;
	}
	catch (const std::exception& e) {
		std::fprintf(stderr, "make_demos: %s\n", e.what());
		return 1;
	}
}
