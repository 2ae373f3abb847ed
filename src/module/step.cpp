#include "module/step.h"

#include <memory>
#include <mutex>
#include <unordered_set>

const std::string Step::EFF_ID_NONE = "--";

namespace
{
// One string per distinct effect id text, alive for the whole program so that a step can
// point at it. Ids of up to two bytes (every stored and typed id) sit in a fixed table; the
// rare longer ones go to a locked set. Built on first use, so steps made during static
// initialisation of other files are safe.
class EffectIdPool
{
public:
	static EffectIdPool& instance()
	{
		static EffectIdPool pool;
		return pool;
	}

	const std::string* pairTable() const { return pairs_.get(); }

	const std::string& get(const std::string& str)
	{
		if (str.size() == 2) return pairs_[index(str[0], str[1])];
		if (str.size() == 1) return singles_[static_cast<unsigned char>(str[0])];
		if (str.empty()) return empty_;
		std::lock_guard<std::mutex> lock(mutex_);
		return *others_.insert(str).first;
	}

private:
	static constexpr size_t PAIR_COUNT = 256 * 256;
	std::unique_ptr<std::string[]> pairs_;
	std::string singles_[256];
	std::string empty_;
	std::mutex mutex_;
	std::unordered_set<std::string> others_;  // node-based: references stay valid

	static size_t index(char a, char b)
	{
		return static_cast<size_t>(static_cast<unsigned char>(a)) << 8 | static_cast<unsigned char>(b);
	}

	EffectIdPool() : pairs_(new std::string[PAIR_COUNT])
	{
		for (size_t i = 0; i < PAIR_COUNT; ++i) {
			pairs_[i] = std::string{static_cast<char>(i >> 8), static_cast<char>(i & 0xFF)};
		}
		for (size_t i = 0; i < 256; ++i) singles_[i] = std::string(1, static_cast<char>(i));
	}
};
}

std::atomic<const std::string*> Step::pairIds{nullptr};

const std::string& Step::pooledId(const std::string& str)
{
	return EffectIdPool::instance().get(str);
}

const std::string* Step::noneId()
{
	static const std::string* const none = [] {
		EffectIdPool& pool = EffectIdPool::instance();
		pairIds.store(pool.pairTable(), std::memory_order_release);
		return &pool.get("--");
	}();
	return none;
}

Step::Step()
{
	clear();
}

void Step::clear()
{
	note = NOTE_NONE;
	instrument = -1;
	volume = -1;
	values.fill(-1);
	ids.fill(noneId());
}

bool Step::hasEvent() const
{
	if (note != NOTE_NONE || instrument != -1 || volume != -1) return true;
	const std::string* none = noneId();
	for (size_t i = 0; i < ids.size(); ++i) {
		if (ids[i] != none || values[i] != -1) return true;
	}
	return false;
}

bool operator==(const Step& a, const Step& b)
{
	// Shared ids: equal texts are the same string.
	return a.note == b.note && a.instrument == b.instrument && a.volume == b.volume
		   && a.values == b.values && a.ids == b.ids;
}
