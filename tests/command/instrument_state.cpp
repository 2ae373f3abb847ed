/*
 * Turns the instruments of a manager into plain values, so that two moments of an edit can be
 * compared and the first difference named. captureInstruments reads slots 0 to 127 and six user
 * tables into an InstrumentState, and diffInstruments walks two such states in the same order. The
 * states hold texts and sets rather than pointers to instruments, so later edits cannot alter
 * them.
 */
#include "instrument_state.h"

#include <sstream>
#include "instrument/instrument_adpcm.h"
#include "instrument/instrument_drumkit.h"
#include "instrument/instrument_fm.h"
#include "instrument/instrument_ssg.h"

InstrumentState captureInstruments(const InstrumentsManager& im)
{
	InstrumentState s;
	// An empty slot still adds an empty text, so the index in slots stays the instrument number.
	for (int n = 0; n < 128; ++n) {
		const auto inst = im.getInstrumentSharedPtr(n);
		std::ostringstream os;
		if (inst) {
			os << static_cast<int>(inst->getType()) << ' ' << inst->getNumber() << " '" << inst->getName() << "'";
			if (auto fm = std::dynamic_pointer_cast<InstrumentFM>(inst)) {
				os << " env " << fm->getEnvelopeNumber() << " lfo " << fm->getLFONumber() << ' ' << fm->getLFOEnabled();
			}
			else if (auto ssg = std::dynamic_pointer_cast<InstrumentSSG>(inst)) {
				os << " wave " << ssg->getWaveformNumber() << " tn " << ssg->getToneNoiseNumber() << " env "
				   << ssg->getEnvelopeNumber();
			}
			else if (auto adpcm = std::dynamic_pointer_cast<InstrumentADPCM>(inst)) {
				os << " sample " << adpcm->getSampleNumber() << " env " << adpcm->getEnvelopeNumber();
			}
			else if (auto kit = std::dynamic_pointer_cast<InstrumentDrumkit>(inst)) {
				os << " keys";
				for (int k : kit->getAssignedKeys()) os << ' ' << k << ':' << kit->getSampleNumber(k);
			}
		}
		s.slots.push_back(os.str());
	}
	using Getter = std::multiset<int> (InstrumentsManager::*)(int) const;
	// The position here is the table number that diffInstruments prints: 0 is FM envelopes, 5 is
	// ADPCM envelopes.
	const Getter getters[] = {
		&InstrumentsManager::getEnvelopeFMUsers, &InstrumentsManager::getLFOFMUsers,
		&InstrumentsManager::getWaveformSSGUsers, &InstrumentsManager::getEnvelopeSSGUsers,
		&InstrumentsManager::getSampleADPCMUsers, &InstrumentsManager::getEnvelopeADPCMUsers,
	};
	for (Getter g : getters) {
		std::vector<std::multiset<int>> table;
		for (int n = 0; n < 128; ++n) table.push_back((im.*g)(n));
		s.users.push_back(table);
	}
	return s;
}

std::string diffInstruments(const InstrumentState& a, const InstrumentState& b)
{
	// Sizes come from a alone, so b must have at least as many entries; two results of
	// captureInstruments always match.
	for (size_t n = 0; n < a.slots.size(); ++n) {
		if (a.slots[n] != b.slots[n]) return "slot " + std::to_string(n) + ": [" + a.slots[n] + "] vs [" + b.slots[n] + "]";
	}
	for (size_t t = 0; t < a.users.size(); ++t) {
		for (size_t n = 0; n < a.users[t].size(); ++n) {
			if (a.users[t][n] != b.users[t][n]) {
				return "property table " + std::to_string(t) + " entry " + std::to_string(n) + ": users differ";
			}
		}
	}
	return "";
}
