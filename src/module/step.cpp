#include "module/step.h"

#include <memory>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

const std::string Step::EFF_ID_NONE = "--";

namespace
{
// One string per distinct effect id text, alive for the whole program so that getEffectID can
// hand out a reference. Every two-byte text sits in a fixed table indexed by its bytes; the rare
// others (typed halfway, or made by hand) get numbers in the order they first come. Built on
// first use, so steps made during static initialisation of other files are safe.
class EffectIdPool
{
public:
	static constexpr size_t PAIR_COUNT = 256 * 256;
	static constexpr size_t OTHER_LIMIT = 1 << 16;

	static EffectIdPool& instance()
	{
		static EffectIdPool pool;
		return pool;
	}

	const std::string* pairTable() const noexcept { return pairs_.get(); }

	const std::string& other(uint16_t index) const noexcept
	{
		// Published after the text is in place; a number is only ever handed out after that.
		return *others_[index].load(std::memory_order_acquire);
	}

	uint16_t numberOf(const std::string& str)
	{
		std::lock_guard<std::mutex> lock(mutex_);
		auto found = numbers_.find(str);
		if (found != numbers_.end()) return found->second;
		if (numbers_.size() >= OTHER_LIMIT) throw std::length_error("too many distinct effect id texts");
		const auto index = static_cast<uint16_t>(numbers_.size());
		// Node-based map: the key's address stays valid as it grows.
		auto added = numbers_.emplace(str, index).first;
		others_[index].store(&added->first, std::memory_order_release);
		return index;
	}

private:
	std::unique_ptr<std::string[]> pairs_;
	std::unique_ptr<std::atomic<const std::string*>[]> others_;
	std::mutex mutex_;
	std::unordered_map<std::string, uint16_t> numbers_;

	EffectIdPool()
		: pairs_(new std::string[PAIR_COUNT]), others_(new std::atomic<const std::string*>[OTHER_LIMIT])
	{
		for (size_t i = 0; i < PAIR_COUNT; ++i) {
			pairs_[i] = std::string{static_cast<char>(i >> 8), static_cast<char>(i & 0xFF)};
		}
		for (size_t i = 0; i < OTHER_LIMIT; ++i) others_[i].store(nullptr, std::memory_order_relaxed);
	}
};
}

std::atomic<const std::string*> Step::pairTexts{nullptr};

void Step::buildPairTexts() noexcept
{
	// Once, before the first step has an id to read.
	static const bool built = [] {
		pairTexts.store(EffectIdPool::instance().pairTable(), std::memory_order_release);
		return true;
	}();
	(void)built;
}

const std::string& Step::pooledText(uint16_t index) noexcept
{
	return EffectIdPool::instance().other(index);
}

uint16_t Step::pooledIndex(const std::string& str)
{
	return EffectIdPool::instance().numberOf(str);
}

void Step::setEffectID(int n, const std::string& str)
{
	const size_t k = static_cast<size_t>(n);
	const auto bit = static_cast<uint8_t>(1u << k);
	if (str.size() == 2) {
		ids[k] = static_cast<uint16_t>(static_cast<unsigned char>(str[0]) << 8 | static_cast<unsigned char>(str[1]));
		pooled = static_cast<uint8_t>(pooled & ~bit);
	}
	else {
		ids[k] = pooledIndex(str);
		pooled = static_cast<uint8_t>(pooled | bit);
	}
}

void Step::clear() noexcept
{
	buildPairTexts();
	note = NOTE_NONE;
	instrument = -1;
	volume = -1;
	values.fill(-1);
	ids.fill(NONE_CODE);
	pooled = 0;
}

bool Step::hasEvent() const noexcept
{
	if (note != NOTE_NONE || instrument != -1 || volume != -1 || pooled != 0) return true;
	for (size_t i = 0; i < ids.size(); ++i) {
		if (ids[i] != NONE_CODE || values[i] != -1) return true;
	}
	return false;
}

bool operator==(const Step& a, const Step& b) noexcept
{
	return a.note == b.note && a.instrument == b.instrument && a.volume == b.volume && a.values == b.values
		   && a.ids == b.ids && a.pooled == b.pooled;
}
