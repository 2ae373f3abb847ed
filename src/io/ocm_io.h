#pragma once
#include <cstddef>
#include <memory>
#include "io/abstract_module_io.h"

namespace io
{
// The native module file (.ocm): texts, mixer, instruments with the properties they use,
// grooves and every song.
//
// load fills the module and the instruments manager it is given and stops at the first
// fault, leaving whatever it had built in them. Callers therefore pass a new module and an
// emptied manager made for this load, and put them in place of the open ones only when load
// returns normally; a failed load then leaves the open module and instruments untouched.
//
// save checks first that everything fits its field (songs, bookmarks and key signatures
// counted in 8 bits, mixer levels in a signed byte of tenths of a dB, grooves) and throws
// std::length_error or std::out_of_range, appending nothing, when it does not. It refuses
// alike, with std::length_error, a module that load would refuse for its memory budget (the
// same estimate, counted from the written bytes), so that whatever saves opens again.
//
// Before a song and before each pattern's steps are made, load adds what they will take of the
// heap to an estimate that starts at the file's own size (instruments, properties and samples
// take about their bytes), and refuses the file with a FileCorruptionError at that song's or
// pattern's record once the estimate passes the budget: a few bytes of pattern record make a
// whole pattern of steps, so a small hostile file could otherwise ask for gigabytes.
class OcmIO : public AbstractModuleIO
{
public:
	static constexpr size_t MEMORY_BUDGET = size_t{ 512 } * 1024 * 1024;
	// What the budget counts for a pattern's steps once a record gives it any: the step vector
	// and its buffer, two heap blocks with the allocator's header each.
	static size_t patternStepsCost(size_t storageSize);
	explicit OcmIO(size_t memoryBudget = MEMORY_BUDGET);
	void load(const BinaryContainer& container, std::weak_ptr<Module> mod,
			  std::weak_ptr<InstrumentsManager> instMan) const override;
	void save(BinaryContainer& container, std::weak_ptr<Module> mod,
			  std::weak_ptr<InstrumentsManager> instMan) const override;

private:
	size_t budget_;
};
}
