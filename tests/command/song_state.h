#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include "command/command_manager.h"
#include "module/module.h"

// Everything a song edit may change, in a form that compares as a whole: every track's order
// list and every pattern's use count, size and stored steps. Blank steps are left out: a blank
// step stored past the size is the same as none (growing a pattern adds blank steps).
struct PatternState
{
	int used;
	size_t size;
	size_t storage;
	std::vector<std::pair<int, Step>> steps;
};

struct SongState
{
	std::vector<std::vector<int>> orders;
	std::vector<std::vector<PatternState>> patterns;
};

SongState captureSong(const Song& song);
// "" when equal, else where the two first differ.
std::string diffSongs(const SongState& a, const SongState& b);

// A module holding one standard song with 64-step patterns and, for tests that need them,
// a few more order rows.
std::shared_ptr<Module> makeTestModule(int orderRows = 1);

// One edit scenario run through a command manager: prepare the module, invoke the commands
// (edit), check the result, then undo every recorded entry back to the start and redo them all.
struct EditCase
{
	std::string name;
	std::function<void(Module&)> prepare;
	std::function<void(CommandManager&, const std::shared_ptr<Module>&)> edit;
	std::function<void(Module&)> check;
	// How many history entries the edit leaves (merged digits count once).
	int entries = 1;
};

void runEditCase(const EditCase& c, int orderRows = 1);

// The step at a position of song 0.
Step& stepAt(Module& mod, int track, int order, int step);
