/*
 * Applies random edits to an instruments manager and checks that the user lists of its shared
 * properties stay exact. expectedUsers derives the lists from the instruments, actualUsers reads
 * the ones the manager keeps, and both produce the same map shape so that they can be compared
 * directly. The test draws each edit from a seeded generator, compares the two maps at intervals
 * and once more at the end, and prints them through describe on a mismatch. A list is a multiset,
 * since an instrument may use one entry several times.
 */
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <set>
#include <string>
#include "instrument/instruments_manager.h"

namespace
{
using P = FMEnvelopeParameter;
using Op = FMOperatorType;
using Users = std::multiset<int>;
// Table name -> entry -> users.
using UsersMap = std::map<std::string, std::map<int, Users>>;

const Op OP_TYPES[] = { Op::All, Op::Op1, Op::Op2, Op::Op3, Op::Op4 };
// This relies on the operator parameters being numbered from 0 without gaps and DT4 being the last
// of them; a parameter added after DT4 would go unchecked.
constexpr int OP_PARAMS = static_cast<int>(P::DT4) + 1;

// The users every entry should have, worked out from what the instruments hold.
UsersMap expectedUsers(InstrumentsManager& m)
{
	// Map entries come into being only when a user is inserted, so unused properties leave no
	// trace.
	UsersMap u;
	for (int n : m.getInstrumentIndices()) {
		switch (m.getInstrumentSharedPtr(n)->getType()) {
		case InstrumentType::FM:
			// The FM envelope has no enabled switch and is counted for every FM instrument, as the
			// sample is for ADPCM. The other properties count only while they are enabled.
			u["envFM"][m.getInstrumentFMEnvelope(n)].insert(n);
			if (m.getInstrumentFMLFOEnabled(n)) u["lfoFM"][m.getInstrumentFMLFO(n)].insert(n);
			for (int p = 0; p < OP_PARAMS; ++p) {
				if (m.getInstrumentFMOperatorSequenceEnabled(n, static_cast<P>(p))) {
					u["op" + std::to_string(p)][m.getInstrumentFMOperatorSequence(n, static_cast<P>(p))].insert(n);
				}
			}
			// Each operator type has its own arpeggio and pitch choice. If two enabled types point
			// at the same entry, the instrument is listed there twice.
			for (Op t : OP_TYPES) {
				if (m.getInstrumentFMArpeggioEnabled(n, t)) u["arpFM"][m.getInstrumentFMArpeggio(n, t)].insert(n);
				if (m.getInstrumentFMPitchEnabled(n, t)) u["ptFM"][m.getInstrumentFMPitch(n, t)].insert(n);
			}
			if (m.getInstrumentFMPanEnabled(n)) u["panFM"][m.getInstrumentFMPan(n)].insert(n);
			break;
		case InstrumentType::SSG:
			if (m.getInstrumentSSGWaveformEnabled(n)) u["wavSSG"][m.getInstrumentSSGWaveform(n)].insert(n);
			if (m.getInstrumentSSGToneNoiseEnabled(n)) u["tnSSG"][m.getInstrumentSSGToneNoise(n)].insert(n);
			if (m.getInstrumentSSGEnvelopeEnabled(n)) u["envSSG"][m.getInstrumentSSGEnvelope(n)].insert(n);
			if (m.getInstrumentSSGArpeggioEnabled(n)) u["arpSSG"][m.getInstrumentSSGArpeggio(n)].insert(n);
			if (m.getInstrumentSSGPitchEnabled(n)) u["ptSSG"][m.getInstrumentSSGPitch(n)].insert(n);
			break;
		case InstrumentType::ADPCM:
			u["smp"][m.getInstrumentADPCMSample(n)].insert(n);
			if (m.getInstrumentADPCMEnvelopeEnabled(n)) u["envADPCM"][m.getInstrumentADPCMEnvelope(n)].insert(n);
			if (m.getInstrumentADPCMArpeggioEnabled(n)) u["arpADPCM"][m.getInstrumentADPCMArpeggio(n)].insert(n);
			if (m.getInstrumentADPCMPitchEnabled(n)) u["ptADPCM"][m.getInstrumentADPCMPitch(n)].insert(n);
			if (m.getInstrumentADPCMPanEnabled(n)) u["panADPCM"][m.getInstrumentADPCMPan(n)].insert(n);
			break;
		case InstrumentType::Drumkit: {
			auto kit = std::dynamic_pointer_cast<InstrumentDrumkit>(m.getInstrumentSharedPtr(n));
			// Two keys that play the same sample add the kit to that sample twice.
			for (int key : kit->getAssignedKeys()) u["smp"][kit->getSampleNumber(key)].insert(n);
			break;
		}
		}
	}
	return u;
}

UsersMap actualUsers(InstrumentsManager& m)
{
	UsersMap u;
	auto put = [&](const std::string& table, int k, const Users& users) {
		// Empty lists are skipped to match expectedUsers, which never creates them; otherwise the
		// maps would differ at each unused entry.
		if (!users.empty()) u[table][k] = users;
	};
	// The range equals that of the numbers the test picks, 0 to 127, so no entry it assigns is
	// missed.
	for (int k = 0; k < 128; ++k) {
		put("envFM", k, m.getEnvelopeFMUsers(k));
		put("lfoFM", k, m.getLFOFMUsers(k));
		for (int p = 0; p < OP_PARAMS; ++p) put("op" + std::to_string(p), k, m.getOperatorSequenceFMUsers(static_cast<P>(p), k));
		put("arpFM", k, m.getArpeggioFMUsers(k));
		put("ptFM", k, m.getPitchFMUsers(k));
		put("panFM", k, m.getPanFMUsers(k));
		put("wavSSG", k, m.getWaveformSSGUsers(k));
		put("tnSSG", k, m.getToneNoiseSSGUsers(k));
		put("envSSG", k, m.getEnvelopeSSGUsers(k));
		put("arpSSG", k, m.getArpeggioSSGUsers(k));
		put("ptSSG", k, m.getPitchSSGUsers(k));
		put("smp", k, m.getSampleADPCMUsers(k));
		put("envADPCM", k, m.getEnvelopeADPCMUsers(k));
		put("arpADPCM", k, m.getArpeggioADPCMUsers(k));
		put("ptADPCM", k, m.getPitchADPCMUsers(k));
		put("panADPCM", k, m.getPanADPCMUsers(k));
	}
	return u;
}

std::string describe(const UsersMap& u)
{
	std::string s;
	for (const auto& t : u) {
		for (const auto& e : t.second) {
			s += t.first + "[" + std::to_string(e.first) + "]={";
			for (int n : e.second) s += std::to_string(n) + ",";
			s += "} ";
		}
	}
	return s;
}
}

// Every sequence of edits, in the calling order the editors and commands use, leaves each entry
// listing exactly the instruments that use it.
TEST(UsersInvariantTest, RandomEditsKeepUsersExact)
{
	// A fixed seed repeats the same edits with the same standard library, so a failure can be
	// replayed. The seed also decides the constructor flag: only seed 2 passes true.
	for (unsigned seed : { 1u, 2u, 3u }) {
		SCOPED_TRACE("seed " + std::to_string(seed));
		std::mt19937 rng(seed);
		auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
		InstrumentsManager m(seed % 2 == 0);
		// Removed instruments are kept so that a later step can put them back, as an undo would.
		std::vector<std::unique_ptr<AbstractInstrument>> removed;

		for (int step = 0; step < 1500; ++step) {
			const std::vector<int> used = m.getInstrumentIndices();
			const int free = m.findFirstFreeInstrument();
			// n is a randomly chosen existing instrument, or -1 when there is none; each case that
			// needs one tests for that first.
			const int n = used.empty() ? -1 : used[static_cast<std::size_t>(pick(0, static_cast<int>(used.size()) - 1))];
			const int k = pick(0, 127);
			const bool on = pick(0, 1) == 1;
			switch (pick(0, 9)) {
			case 0:
				if (free != -1) m.addInstrument(free, static_cast<InstrumentType>(pick(0, 3)), "new");
				break;
			case 1:
				// Only one in four of these draws removes anything, so additions outweigh removals
				// and the manager fills up.
				if (n != -1 && pick(0, 3) == 0) removed.push_back(m.removeInstrument(n));
				break;
			case 2:
				// The instrument comes back under its old number, so it has to wait while another
				// one occupies that slot.
				if (!removed.empty() && !m.getInstrumentSharedPtr(removed.back()->getNumber())) {
					// release() gives up ownership to the manager, and pop_back then drops the
					// handle, which is null by now.
					m.addInstrument(removed.back().release());
					removed.pop_back();
				}
				break;
			case 3:
				// At least two instruments are needed, or front and back would be the same one.
				if (used.size() >= 2) m.swapInstruments(used.front(), used.back());
				break;
			case 4:
				if (n != -1 && free != -1) {
					// The free slot is the destination and n the source.
					if (on) m.cloneInstrument(free, n);
					else m.deepCloneInstrument(free, n);
				}
				break;
			case 5:
				if (pick(0, 20) == 0) m.clearUnusedInstrumentProperties();
				break;
			default:
				// This leaves only the switch, so the periodic comparison below still takes place.
				if (n == -1) break;
				switch (m.getInstrumentSharedPtr(n)->getType()) {
				case InstrumentType::FM: {
					const Op t = OP_TYPES[pick(0, 4)];
					const P p = static_cast<P>(pick(0, OP_PARAMS - 1));
					// Some cases choose the entry before switching the property on or off, others
					// after. In both orders a disabled property must not be listed as used, and a
					// new number must move the use from the old entry to the new one.
					switch (pick(0, 7)) {
					case 0: m.setInstrumentFMEnvelope(n, k); break;
					case 1: m.setInstrumentFMLFO(n, k); break;
					case 2: m.setInstrumentFMLFOEnabled(n, on); break;
					case 3: m.setInstrumentFMArpeggio(n, t, k); m.setInstrumentFMArpeggioEnabled(n, t, on); break;
					case 4: m.setInstrumentFMPitchEnabled(n, t, on); m.setInstrumentFMPitch(n, t, k); break;
					case 5: m.setInstrumentFMOperatorSequenceEnabled(n, p, on); m.setInstrumentFMOperatorSequence(n, p, k); break;
					case 6: m.setInstrumentFMPan(n, k); m.setInstrumentFMPanEnabled(n, on); break;
					// Envelope reset refers to no shared entry, so the lists must stay unchanged.
					default: m.setInstrumentFMEnvelopeResetEnabled(n, t, on); break;
					}
					break;
				}
				case InstrumentType::SSG:
					switch (pick(0, 4)) {
					case 0: m.setInstrumentSSGWaveformEnabled(n, on); m.setInstrumentSSGWaveform(n, k); break;
					case 1: m.setInstrumentSSGToneNoise(n, k); m.setInstrumentSSGToneNoiseEnabled(n, on); break;
					case 2: m.setInstrumentSSGEnvelopeEnabled(n, on); m.setInstrumentSSGEnvelope(n, k); break;
					case 3: m.setInstrumentSSGArpeggio(n, k); m.setInstrumentSSGArpeggioEnabled(n, on); break;
					default: m.setInstrumentSSGPitchEnabled(n, on); m.setInstrumentSSGPitch(n, k); break;
					}
					break;
				case InstrumentType::ADPCM:
					switch (pick(0, 4)) {
					case 0: m.setInstrumentADPCMSample(n, k); break;
					case 1: m.setInstrumentADPCMEnvelopeEnabled(n, on); m.setInstrumentADPCMEnvelope(n, k); break;
					case 2: m.setInstrumentADPCMArpeggio(n, k); m.setInstrumentADPCMArpeggioEnabled(n, on); break;
					case 3: m.setInstrumentADPCMPitchEnabled(n, on); m.setInstrumentADPCMPitch(n, k); break;
					default: m.setInstrumentADPCMPan(n, k); m.setInstrumentADPCMPanEnabled(n, on); break;
					}
					break;
				case InstrumentType::Drumkit: {
					// The narrow range of 11 keys makes the steps hit assigned keys often, so that
					// samples also get changed and keys unassigned.
					const int key = pick(30, 40);
					const bool assigned = m.getInstrumentDrumkitSamplesEnabled(n, key);
					if (!assigned) m.setInstrumentDrumkitSamplesEnabled(n, key, true);
					else if (on) m.setInstrumentDrumkitSamples(n, key, k);
					else m.setInstrumentDrumkitSamplesEnabled(n, key, false);
					break;
				}
				}
				break;
			}
			// A comparison scans all 128 entries of every table, so it runs once in 25 steps. A
			// mismatch therefore comes from one of the last 25 steps, and ASSERT_EQ ends the test
			// there because later differences would only follow from it.
			if (step % 25 == 0) {
				const UsersMap expected = expectedUsers(m);
				const UsersMap actual = actualUsers(m);
				ASSERT_EQ(actual, expected) << "after step " << step << "\nexpected " << describe(expected) << "\nactual " << describe(actual);
			}
		}
		// The last comparison inside the loop is at step 1475, so this one covers the 24 steps
		// after it.
		EXPECT_EQ(actualUsers(m), expectedUsers(m));
	}
}
