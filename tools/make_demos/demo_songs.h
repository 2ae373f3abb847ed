#pragma once

#include <string>
#include <vector>

class OrrisComposer;

// The demo modules and instruments that ship beside the program, composed through the
// facade so they are written by the program's own file writers.
namespace demo_songs
{
struct DemoModule
{
	std::string fileName;
	void (*compose)(OrrisComposer& core);
};

const std::vector<DemoModule>& modules();

// Writes every demo module (.ocm) and instrument (.oci) into the folder; returns the
// paths written. Throws std::runtime_error when a file cannot be written.
std::vector<std::string> writeAll(const std::string& folder);
}
