#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>
#include "instrument/instrument_drumkit.h"
#include "instrument/instruments_manager.h"
#include "io/file_corruption_error.h"
#include "io/file_version_error.h"
#include "io/native_file.h"
#include "io/ocm_io.h"
#include "io/property_records.h"
#include "io/version.h"
#include "module/module.h"
#include "ocm_instrument_fixture.h"
#include "record_copy.h"

namespace
{
using Bytes = io::BinaryContainer;

struct Fresh
{
	std::shared_ptr<Module> mod = std::make_shared<Module>();
	std::shared_ptr<InstrumentsManager> inst = std::make_shared<InstrumentsManager>(true);
};

Bytes save(const Fresh& f)
{
	Bytes c;
	io::OcmIO().save(c, f.mod, f.inst);
	return c;
}

Fresh load(const Bytes& c)
{
	Fresh f;
	io::OcmIO().load(c, f.mod, f.inst);
	return f;
}

void fillSong(Song& song, int seed)
{
	song.setTitle("song " + std::to_string(seed));
	for (int o = 1; o < 3 + seed; ++o) song.insertOrderBelow(o - 1);
	for (size_t t = 0; t < song.getTrackCount(); ++t) {
		Track& track = song.getTrack(static_cast<int>(t));
		track.registerPatternToOrder(1, static_cast<int>(t % 4) + 1);
		track.setEffectDisplayWidth(t % 4);
		Pattern& pat = track.getPattern(static_cast<int>(t % 4) + 1);
		Step& s = pat.getStep(static_cast<int>(t));
		s.setNoteNumber(static_cast<int>((t * 7 + seed) % 96));
		s.setInstrumentNumber(static_cast<int>(t % 3));
		s.setVolume(static_cast<int>(t * 5));
		s.setEffectID(0, "0A");
		s.setEffectValue(0, 0x12);
		s.setEffectValue(2, 7);  // a value without an id
		s.setEffectID(3, "0B");  // an id without a value
		pat.getStep(static_cast<int>(song.getDefaultPatternSize()) - 1).setNoteNumber(Step::NOTE_KEY_OFF);
		track.getPattern(0).getStep(0).setNoteNumber(Step::NOTE_ECHO2);
	}
	song.getTrack(2).setVisibility(false);
	song.getTrack(static_cast<int>(song.getTrackCount() - 1)).setVisibility(false);
	song.addBookmark("intro", 0, 4);
	song.addBookmark("", 1, static_cast<int>(song.getDefaultPatternSize()) - 1);
	song.addKeySignature(KeySignature::Bb, 1, 0);
	song.addKeySignature(KeySignature::C, 0, 0);
}

// A module that exercises every stored field of the song side.
Fresh fullModule()
{
	Fresh f;
	Module& m = *f.mod;
	m.setTitle("T\xC3\xADtulo");
	m.setAuthor("author");
	m.setCopyright("(c) 2026");
	m.setComment("line 1\nline 2");
	m.setTickFrequency(120);
	m.setStepHighlight1Distance(3);
	m.setStepHighlight2Distance(12);
	m.setMixerType(MixerType::CUSTOM);
	m.setCustomMixerFMLevel(-3.5);
	m.setCustomMixerSSGLevel(2.2);
	m.setGroove(0, { 3, 4, 5 });
	m.addGroove();
	m.setGroove(1, { 9 });
	m.addSong(0, SongType::Standard, "", false, 140, 1, 3, 64);
	m.addSong(1, SongType::FM3chExpanded, "", true, 90, 0, 6, 32);
	fillSong(m.getSong(0), 0);
	fillSong(m.getSong(1), 1);
	fixture::fillInstruments(*f.inst);
	return f;
}

TEST(OcmModule, FullModuleRoundTripsByteIdentically)
{
	// The drum kit has several keys: they are written in ascending order, so they re-save alike.
	const Fresh original = fullModule();
	const Bytes first = save(original);
	const Fresh loaded = load(first);
	const Bytes second = save(loaded);
	const std::vector<uint8_t> x = first.toVector();
	const std::vector<uint8_t> y = second.toVector();
	EXPECT_EQ(x.size(), y.size());
	for (size_t i = 0; i < std::min(x.size(), y.size()); ++i) {
		if (x[i] != y[i]) {
			ADD_FAILURE() << "first difference at byte " << i << ": " << int(x[i]) << " then " << int(y[i]);
			break;
		}
	}

	// The bytes agreeing could also mean both saves dropped the same thing: look inside too.
	const Module& a = *original.mod;
	const Module& b = *loaded.mod;
	EXPECT_EQ(b.getTitle(), a.getTitle());
	EXPECT_EQ(b.getComment(), a.getComment());
	EXPECT_EQ(b.getTickFrequency(), 120u);
	EXPECT_EQ(b.getStepHighlight2Distance(), 12u);
	EXPECT_EQ(b.getMixerType(), MixerType::CUSTOM);
	EXPECT_DOUBLE_EQ(b.getCustomMixerFMLevel(), -3.5);
	EXPECT_EQ(b.getGroove(0), (std::vector<int>{ 3, 4, 5 }));
	EXPECT_EQ(b.getGroove(1), (std::vector<int>{ 9 }));
	const InstrumentsManager& ia = *original.inst;
	const InstrumentsManager& ib = *loaded.inst;
	EXPECT_EQ(ib.getInstrumentIndices(), ia.getInstrumentIndices());
	EXPECT_EQ(ib.getInstrumentName(fixture::FM_LEAD), "lead");
	EXPECT_EQ(ib.getEnvelopeFMUsers(3), ia.getEnvelopeFMUsers(3));
	EXPECT_EQ(ib.getEnvelopeFMParameter(3, FMEnvelopeParameter::SSGEG3), 5);
	EXPECT_EQ(ib.getArpeggioFMUsers(5), ia.getArpeggioFMUsers(5));
	EXPECT_EQ(ib.getArpeggioFMSequence(5), ia.getArpeggioFMSequence(5));
	EXPECT_EQ(ib.getInstrumentFMLFO(fixture::FM_SHARE), 5);
	EXPECT_FALSE(ib.getInstrumentFMLFOEnabled(fixture::FM_SHARE));
	EXPECT_EQ(ib.getSampleADPCMRawSample(7), ia.getSampleADPCMRawSample(7));
	EXPECT_EQ(ib.getSampleADPCMRepeatRange(2), ia.getSampleADPCMRepeatRange(2));
	EXPECT_EQ(ib.getEnvelopeSSGRelease(3), ia.getEnvelopeSSGRelease(3));
	ASSERT_EQ(b.getSongCount(), 2u);
	for (int s = 0; s < 2; ++s) {
		SCOPED_TRACE("song " + std::to_string(s));
		const Song& sa = a.getSong(s);
		const Song& sb = b.getSong(s);
		EXPECT_EQ(sb.getStyle(), sa.getStyle());
		EXPECT_EQ(sb.getTitle(), sa.getTitle());
		EXPECT_EQ(sb.isUsedTempo(), sa.isUsedTempo());
		EXPECT_EQ(sb.getTempo(), sa.getTempo());
		EXPECT_EQ(sb.getGroove(), sa.getGroove());
		EXPECT_EQ(sb.getSpeed(), sa.getSpeed());
		EXPECT_EQ(sb.getDefaultPatternSize(), sa.getDefaultPatternSize());
		EXPECT_EQ(sb.getOrderSize(), sa.getOrderSize());
		ASSERT_EQ(sb.getBookmarkSize(), 2u);
		EXPECT_EQ(sb.getBookmark(1), sa.getBookmark(1));
		ASSERT_EQ(sb.getKeySignatureSize(), sa.getKeySignatureSize());
		for (size_t k = 0; k < sa.getKeySignatureSize(); ++k) {
			EXPECT_EQ(sb.getKeySignature(static_cast<int>(k)), sa.getKeySignature(static_cast<int>(k)));
		}
		for (size_t t = 0; t < sa.getTrackCount(); ++t) {
			const Track& ta = sa.getTrack(static_cast<int>(t));
			const Track& tb = sb.getTrack(static_cast<int>(t));
			EXPECT_EQ(tb.isVisible(), ta.isVisible()) << "track " << t;
			EXPECT_EQ(tb.getEffectDisplayWidth(), ta.getEffectDisplayWidth()) << "track " << t;
			for (size_t o = 0; o < sa.getOrderSize(); ++o) {
				EXPECT_EQ(tb.getOrderInfo(static_cast<int>(o)), ta.getOrderInfo(static_cast<int>(o)));
			}
			for (int p : ta.getEditedPatternIndices()) {
				for (int r : ta.getPattern(p).getEditedStepIndices()) {
					EXPECT_EQ(tb.getPattern(p).getStep(r), ta.getPattern(p).getStep(r))
						<< "track " << t << " pattern " << p << " row " << r;
				}
			}
			EXPECT_EQ(tb.getEditedPatternIndices(), ta.getEditedPatternIndices()) << "track " << t;
		}
	}
}

TEST(OcmModule, StoresEffectIdsAsTwoBytesWhateverTheirLength)
{
	struct Case
	{
		const char* name;
		std::string id;
		std::string read;
	};
	const Case cases[] = {
		{"usual id", "0A", "0A"},
		{"empty id", "", "--"},
		{"one byte", "0", "0-"},
		{"longer id is cut", "0AB", "0A"},
		{"high bytes", "\xFE\xFF", "\xFE\xFF"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		Fresh f;
		Step& s = f.mod->getSong(0).getTrack(1).getPattern(0).getStep(63);
		s.setEffectID(2, c.id);
		s.setEffectValue(2, 5);
		const Fresh back = load(save(f));
		const Step& r = back.mod->getSong(0).getTrack(1).getPattern(0).getStep(63);
		EXPECT_EQ(r.getEffectID(2), c.read);
		EXPECT_EQ(r.getEffectValue(2), 5);
		EXPECT_EQ(r.getEffectID(1), "--");
	}
}

TEST(OcmModule, SavesOnlyStepsThatHoldEventsWithinTheSize)
{
	const Bytes plain = save(Fresh());
	Fresh touched;
	Song& song = touched.mod->getSong(0);
	for (size_t t = 0; t < song.getTrackCount(); ++t) {
		Pattern& p = song.getTrack(static_cast<int>(t)).getPattern(static_cast<int>(t));
		p.getStep(0);  // reached for writing but left blank
		p.getStep(5).setVolume(3);
		p.getStep(5).clear();
	}
	Pattern& hidden = song.getTrack(0).getPattern(7);
	hidden.getStep(40).setNoteNumber(12);
	hidden.changeSize(32);  // the note now sits past the size
	const Bytes bytes = save(touched);
	EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), plain.begin(), plain.end()));
}

TEST(OcmModule, KeepsEveryDrumKitKey)
{
	Fresh f;
	fixture::fillInstruments(*f.inst);
	const Fresh back = load(save(f));
	auto kit = std::dynamic_pointer_cast<InstrumentDrumkit>(back.inst->getInstrumentSharedPtr(fixture::DRUMS));
	ASSERT_TRUE(kit);
	std::vector<int> keys = kit->getAssignedKeys();
	std::sort(keys.begin(), keys.end());
	EXPECT_EQ(keys, (std::vector<int>{ 10, 20, 30 }));
	struct Key { int key, sample, pitch, pan; };
	for (const Key k : { Key{ 10, 7, -1, 2 }, Key{ 20, 7, 0, 1 }, Key{ 30, 2, 1, 2 } }) {
		SCOPED_TRACE("key " + std::to_string(k.key));
		EXPECT_EQ(kit->getSampleNumber(k.key), k.sample);
		EXPECT_EQ(kit->getPitch(k.key), k.pitch);
		EXPECT_EQ(kit->getPan(k.key), k.pan);
	}
	EXPECT_EQ(back.inst->getSampleADPCMUsers(7), (std::multiset<int>{ fixture::DRUMS, fixture::DRUMS }));
}

TEST(OcmModule, StoresMixerLevelsInTruncatedTenths)
{
	struct Case { double level; double back; };
	const Case cases[] = { { -3.5, -3.5 }, { 2.25, 2.2 }, { 12.7, 12.7 }, { -12.8, -12.8 }, { -0.05, 0.0 } };
	for (const Case& c : cases) {
		SCOPED_TRACE(std::to_string(c.level));
		Fresh f;
		f.mod->setMixerType(MixerType::CUSTOM);
		f.mod->setCustomMixerFMLevel(c.level);
		f.mod->setCustomMixerSSGLevel(c.level);
		const Fresh back = load(save(f));
		EXPECT_NEAR(back.mod->getCustomMixerFMLevel(), c.back, 1e-9);
		EXPECT_NEAR(back.mod->getCustomMixerSSGLevel(), c.back, 1e-9);
	}
}

TEST(OcmModule, FullOrderListAndManyGroovesRoundTrip)
{
	Fresh f;
	Song& song = f.mod->getSong(0);
	for (int o = 1; o < 256; ++o) song.insertOrderBelow(o - 1);
	for (int g = 1; g < 256; ++g) f.mod->addGroove();
	f.mod->setGroove(255, { 1, 2 });
	const Fresh back = load(save(f));
	EXPECT_EQ(back.mod->getSong(0).getOrderSize(), 256u);
	for (size_t t = 0; t < 16; ++t) EXPECT_EQ(back.mod->getSong(0).getTrack(static_cast<int>(t)).getOrderSize(), 256u);
	EXPECT_EQ(back.mod->getGrooveCount(), 256u);
	EXPECT_EQ(back.mod->getGroove(255), (std::vector<int>{ 1, 2 }));
}

TEST(OcmModule, RefusesOnSaveWhatItsFieldsCannotHold)
{
	struct Case { const char* name; std::function<void(Module&)> make; };
	const Case cases[] = {
		{ "256 songs", [](Module& m) {
			for (int s = 0; s < 256; ++s) m.addSong(s, SongType::Standard, "", true, 150, 0, 6, 1);
		} },
		{ "FM level 12.8 dB", [](Module& m) { m.setMixerType(MixerType::CUSTOM); m.setCustomMixerFMLevel(12.8); } },
		{ "SSG level -12.9 dB", [](Module& m) { m.setMixerType(MixerType::CUSTOM); m.setCustomMixerSSGLevel(-12.9); } },
		// Values the reader refuses: a file holding them could not be opened again.
		{ "tick frequency 512", [](Module& m) { m.setTickFrequency(512); } },
		{ "step highlight 1 of 257", [](Module& m) { m.setStepHighlight1Distance(257); } },
		{ "step highlight 2 of 0", [](Module& m) { m.setStepHighlight2Distance(0); } },
		{ "tempo 31", [](Module& m) { m.getSong(0).setTempo(31); } },
		{ "tempo 256", [](Module& m) { m.getSong(0).setTempo(256); } },
		{ "speed 0", [](Module& m) { m.getSong(0).setSpeed(0); } },
		{ "speed 32", [](Module& m) { m.getSong(0).setSpeed(32); } },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		Fresh f;
		c.make(*f.mod);
		Bytes out;
		try {
			io::OcmIO().save(out, f.mod, f.inst);
			ADD_FAILURE() << "saved";
		}
		catch (const std::logic_error& e) {
			EXPECT_NE(std::string(e.what()).find("Cannot save"), std::string::npos) << e.what();
		}
		EXPECT_EQ(out.size(), 0u);
	}
	// An unused custom level does not matter: it is not stored.
	Fresh f;
	f.mod->setCustomMixerFMLevel(40.0);
	EXPECT_NO_THROW(save(f));
}

// Builds module files by hand in the layout of a given version.
struct Writer
{
	uint32_t version;
	Bytes c;

	// Every module file holds all five sections; finish() adds the ones a case leaves out.
	bool hasModule = false, hasGroove = false, hasSong = false;

	explicit Writer(uint32_t v) : version(v) { io::appendNativeHeader(c, io::MODULE_MAGIC, v); }

	void moduleSection(uint32_t tick = 60, uint32_t hl1 = 4, uint32_t hl2 = 16, uint8_t mixer = 2)
	{
		hasModule = true;
		size_t p = io::beginSection(c, "MODULE");
		for (int k = 0; k < 4; ++k) io::appendText(c, "");
		c.appendUint32(tick);
		c.appendUint32(hl1);
		if (version > 0x010002) c.appendUint32(hl2);
		if (version >= 0x010300) c.appendUint8(mixer);
		io::fillLength32(c, p);
	}
	void grooveSection(const std::vector<std::pair<uint8_t, std::vector<uint8_t>>>& grooves)
	{
		hasGroove = true;
		size_t p = io::beginSection(c, "GROOVE");
		c.appendUint8(static_cast<uint8_t>(grooves.size() - 1));
		for (const auto& g : grooves) {
			c.appendUint8(g.first);
			c.appendUint8(static_cast<uint8_t>(g.second.size()));
			for (uint8_t s : g.second) c.appendUint8(s);
		}
		io::fillLength32(c, p);
	}
	// One song; body() appends the bookmark, key-signature and track parts.
	struct SongSpec
	{
		uint8_t number = 0;
		uint8_t grooveByte = 0x80;
		uint8_t type = 0;
		std::vector<std::pair<std::string, std::pair<uint8_t, uint8_t>>> bookmarks;
		std::vector<std::array<uint8_t, 3>> keySignatures;
		std::function<void(Writer&)> tracks;
	};
	void songSection(const std::vector<SongSpec>& songs)
	{
		hasSong = true;
		size_t p = io::beginSection(c, "SONG");
		c.appendUint8(static_cast<uint8_t>(songs.size()));
		for (const SongSpec& s : songs) {
			c.appendUint8(s.number);
			size_t sp = io::appendLengthPlaceholder32(c);
			io::appendText(c, "");
			c.appendUint32(150);
			c.appendUint8(s.grooveByte);
			c.appendUint32(6);
			c.appendUint8(63);
			c.appendUint8(s.type);
			if (version >= 0x010600) c.appendUint8(0);
			if (version > 0x010400) {
				c.appendUint8(static_cast<uint8_t>(s.bookmarks.size()));
				for (const auto& b : s.bookmarks) {
					io::appendText(c, b.first);
					c.appendUint8(b.second.first);
					c.appendUint8(b.second.second);
				}
			}
			if (version >= 0x010600) {
				c.appendUint8(static_cast<uint8_t>(s.keySignatures.size()));
				for (const auto& k : s.keySignatures) for (uint8_t v : k) c.appendUint8(v);
			}
			if (s.tracks) s.tracks(*this);
			io::fillLength32(c, sp);
		}
		io::fillLength32(c, p);
	}
	// A track with the given orders and one pattern 0 holding the given raw step records.
	void track(uint8_t number, const std::vector<uint8_t>& orders, const std::vector<uint8_t>& steps = {})
	{
		c.appendUint8(number);
		size_t tp = io::appendLengthPlaceholder32(c);
		c.appendUint8(static_cast<uint8_t>(orders.size() - 1));
		for (uint8_t o : orders) c.appendUint8(o);
		if (version > 0x010200) c.appendUint8(0);
		if (!steps.empty()) {
			c.appendUint8(0);
			size_t pp = io::appendLengthPlaceholder32(c);
			for (uint8_t b : steps) c.appendUint8(b);
			io::fillLength32(c, pp);
		}
		io::fillLength32(c, tp);
	}
	Bytes finish()
	{
		if (!hasModule) moduleSection();
		const size_t inst = io::beginSection(c, "INSTRMNT");
		c.appendUint8(0);
		io::fillLength32(c, inst);
		io::fillLength32(c, io::beginSection(c, "INSTPROP"));
		if (!hasGroove) grooveSection({ { 0, { 6, 6 } } });
		if (!hasSong) songSection({ SongSpec() });
		io::finishNativeFile(c);
		return c;
	}
};

TEST(OcmModule, UpgradesOlderVersionsWhileReading)
{
	// Step at row 0: flags note; note 60.
	const std::vector<uint8_t> note60 = { 0, 0x01, 0x00, 60 };
	const std::vector<uint8_t> keyOff = { 1, 0x01, 0x00, 0xFE };
	// Effect 1 "0W" with value 5.
	const std::vector<uint8_t> noise5 = { 0, 0x18, 0x00, '0', 'W', 0x05 };
	// Effect 1 value 5 alone, effect 2 "0W" alone: the value is not the id's.
	const std::vector<uint8_t> splitNoise = { 0, 0x30, 0x00, 0x05, '0', 'W' };

	struct Case
	{
		const char* name;
		uint32_t version;
		std::function<void(Writer&)> tracks;
		std::function<void(const Module&)> check;
	};
	const Case cases[] = {
		{ "1.0.1 FM notes are 12 lower", 0x010001,
		  [&](Writer& w) {
			  std::vector<uint8_t> both = note60;
			  both.insert(both.end(), keyOff.begin(), keyOff.end());
			  w.track(0, { 0 }, both);
			  w.track(6, { 0 }, note60);
		  },
		  [](const Module& m) {
			  EXPECT_EQ(m.getSong(0).getTrack(0).getPattern(0).getStep(0).getNoteNumber(), 72);
			  EXPECT_EQ(m.getSong(0).getTrack(0).getPattern(0).getStep(1).getNoteNumber(), Step::NOTE_KEY_OFF);
			  EXPECT_EQ(m.getSong(0).getTrack(6).getPattern(0).getStep(0).getNoteNumber(), 60);
			  EXPECT_EQ(m.getStepHighlight2Distance(), 16u);  // 4 x highlight 1
		  } },
		{ "1.0.2 notes as stored", 0x010002,
		  [&](Writer& w) { w.track(0, { 0 }, note60); },
		  [](const Module& m) { EXPECT_EQ(m.getSong(0).getTrack(0).getPattern(0).getStep(0).getNoteNumber(), 60); } },
		{ "1.3.0 noise pitch inverted on SSG", 0x010300,
		  [&](Writer& w) { w.track(6, { 0 }, noise5); w.track(0, { 0 }, noise5); w.track(7, { 0 }, splitNoise); },
		  [](const Module& m) {
			  EXPECT_EQ(m.getSong(0).getTrack(6).getPattern(0).getStep(0).getEffectValue(0), 26);
			  EXPECT_EQ(m.getSong(0).getTrack(0).getPattern(0).getStep(0).getEffectValue(0), 5);  // FM: not noise
			  EXPECT_EQ(m.getSong(0).getTrack(7).getPattern(0).getStep(0).getEffectValue(0), 5);
			  EXPECT_EQ(m.getMixerType(), MixerType::PC_9821_PC_9801_86);
		  } },
		{ "1.3.1 noise pitch as stored", 0x010301,
		  [&](Writer& w) { w.track(6, { 0 }, noise5); },
		  [](const Module& m) { EXPECT_EQ(m.getSong(0).getTrack(6).getPattern(0).getStep(0).getEffectValue(0), 5); } },
		{ "1.2.2 has no mixer", 0x010202, nullptr,
		  [](const Module& m) { EXPECT_EQ(m.getMixerType(), MixerType::UNSPECIFIED); } },
		{ "1.3.2 gets an ADPCM track of the song's orders", 0x010302,
		  [&](Writer& w) { for (uint8_t t = 0; t < 15; ++t) w.track(t, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }); },
		  [](const Module& m) {
			  const Track& adpcm = m.getSong(0).getTrack(15);
			  ASSERT_EQ(adpcm.getOrderSize(), 10u);
			  for (int o = 0; o < 10; ++o) EXPECT_EQ(adpcm.getOrderInfo(o).pattern, 0);
		  } },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		Writer w(c.version);
		w.moduleSection();
		Writer::SongSpec s;
		s.tracks = c.tracks;
		w.songSection({ s });
		const Fresh f = load(w.finish());
		c.check(*f.mod);
	}
}

// Files up to 1.0.2 have no second highlight: it is four times the first, within what the
// editor shows, so that the module saves what it loaded.
TEST(OcmModule, DerivesTheSecondHighlightOfOldFilesWithinTheEditorsRange)
{
	for (const auto& [hl1, hl2] : std::vector<std::pair<uint32_t, size_t>>{ { 4, 16 }, { 64, 256 }, { 100, 256 }, { 256, 256 } }) {
		Writer w(0x010002);
		w.moduleSection(60, hl1);
		const Fresh f = load(w.finish());
		EXPECT_EQ(f.mod->getStepHighlight2Distance(), hl2) << "highlight 1 of " << hl1;
		EXPECT_NO_THROW(load(save(f))) << "highlight 1 of " << hl1;
	}
}

TEST(OcmModule, ReadsBookmarksAndKeySignaturesFromTheirVersions)
{
	struct Case { uint32_t version; size_t bookmarks; KeySignature::Type firstKey; };
	const Case cases[] = {
		{ 0x010400, 0, KeySignature::DEFAULT_TYPE },
		{ 0x010401, 1, KeySignature::DEFAULT_TYPE },
		{ 0x010500, 1, KeySignature::DEFAULT_TYPE },
		{ 0x010600, 1, KeySignature::Fs },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(std::to_string(c.version));
		Writer w(c.version);
		Writer::SongSpec s;
		s.bookmarks = { { "here", { 0, 3 } } };
		s.keySignatures = { { { KeySignature::Fs, 0, 0 } } };
		w.songSection({ s });
		const Fresh f = load(w.finish());
		const Song& song = f.mod->getSong(0);
		EXPECT_EQ(song.getBookmarkSize(), c.bookmarks);
		ASSERT_EQ(song.getKeySignatureSize(), 1u);
		EXPECT_EQ(song.getKeySignature(0).type, c.firstKey);
	}
}

// Offsets of the fixtures below: header 24, "MODULE  " tag 8 + length 4 + 4 empty texts 16.
const size_t MODULE_BODY = 24 + 12;
const size_t TICK_POS = MODULE_BODY + 16;

struct ErrorCase
{
	const char* name;
	std::function<Bytes()> make;
	size_t position;
};

// Offset of the first song record's number byte with a module section of version 1.6.1
// and no groove section: module section 12 + 16 + 13, song tag 8, length 4, count 1.
const size_t SONG0 = 24 + 41 + 13;
// After the song number (1), length (4), title (4), tempo (4): the groove byte.
const size_t SONG0_GROOVE = SONG0 + 13;
const size_t SONG0_TYPE = SONG0 + 19;
const size_t SONG0_AFTER_HEADER = SONG0 + 20;  // the hidden-track count

Bytes withSong(Writer::SongSpec s)
{
	Writer w(0x010601);
	w.moduleSection();
	w.songSection({ s });
	return w.finish();
}

TEST(OcmModule, RefusesValuesThatWouldBreakTheProgramLater)
{
	const ErrorCase cases[] = {
		{ "tick frequency 0", [] { Writer w(0x010601); w.moduleSection(0); return w.finish(); }, TICK_POS },
		{ "step highlight 1 of 0", [] { Writer w(0x010601); w.moduleSection(60, 0); return w.finish(); }, TICK_POS + 4 },
		{ "step highlight 2 of 0", [] { Writer w(0x010601); w.moduleSection(60, 4, 0); return w.finish(); }, TICK_POS + 8 },
		{ "mixer type 6", [] { Writer w(0x010601); w.moduleSection(60, 4, 16, 6); return w.finish(); }, TICK_POS + 12 },
		{ "empty groove", [] { Writer w(0x010601); w.grooveSection({ { 0, { 6 } }, { 1, {} } }); return w.finish(); },
		  24 + 12 + 1 + 3 + 1 },
		{ "groove number skipping one", [] { Writer w(0x010601); w.grooveSection({ { 0, { 6 } }, { 2, { 6 } } }); return w.finish(); },
		  24 + 12 + 1 + 3 },
		{ "song number beyond the song count", [] { Writer::SongSpec s; s.number = 2; return withSong(s); }, SONG0 },
		{ "song type 2", [] { Writer::SongSpec s; s.type = 2; return withSong(s); }, SONG0_TYPE },
		{ "key signature type 21", [] { Writer::SongSpec s; s.keySignatures = { { { 21, 0, 0 } } }; return withSong(s); },
		  SONG0_AFTER_HEADER + 3 },
		{ "tracks with unequal order counts", [] {
			Writer::SongSpec s; s.tracks = [](Writer& w) { w.track(0, { 0, 1 }); w.track(1, { 0 }); }; return withSong(s);
		}, SONG0_AFTER_HEADER + 3 + 9 + 5 },
		{ "one track with more orders than the rest", [] {
			Writer::SongSpec s; s.tracks = [](Writer& w) { w.track(3, { 0, 1 }); }; return withSong(s);
		}, SONG0 },
		{ "the same track twice", [] {
			Writer::SongSpec s; s.tracks = [](Writer& w) { w.track(0, { 0 }); w.track(0, { 0 }); }; return withSong(s);
		}, SONG0_AFTER_HEADER + 3 + 8 },
		{ "note 96", [] {
			Writer::SongSpec s; s.tracks = [](Writer& w) { w.track(0, { 0 }, { 0, 1, 0, 96 }); }; return withSong(s);
		}, SONG0_AFTER_HEADER + 3 + 8 + 5 + 3 },
		{ "note -8", [] {
			Writer::SongSpec s; s.tracks = [](Writer& w) { w.track(0, { 0 }, { 0, 1, 0, 0xF8 }); }; return withSong(s);
		}, SONG0_AFTER_HEADER + 3 + 8 + 5 + 3 },
		{ "a step running past its pattern", [] {
			Writer::SongSpec s; s.tracks = [](Writer& w) { w.track(0, { 0 }, { 0, 1, 0 }); }; return withSong(s);
		}, SONG0_AFTER_HEADER + 3 + 8 + 5 + 3 },
		{ "unknown section tag", [] {
			Writer w(0x010601); io::fillLength32(w.c, io::beginSection(w.c, "SONGS")); return w.finish();
		}, 24 },
	};
	for (const ErrorCase& c : cases) {
		SCOPED_TRACE(c.name);
		const Bytes bytes = c.make();
		try {
			load(bytes);
			ADD_FAILURE() << "loaded";
		}
		catch (const io::FileCorruptionError& e) {
			EXPECT_EQ(e.getFileType(), io::FileType::Module);
			EXPECT_EQ(e.getPosition(), c.position);
		}
	}
}

// Older builds saved marks and grooves that the edits left behind; such files open repaired,
// as the edits now keep them, and save again.
TEST(OcmModule, RepairsMarksAndGroovesLeftOutsideTheSong)
{
	struct Case
	{
		const char* name;
		std::function<Bytes()> make;
		std::function<void(const Module&)> expect;
	};
	const Case cases[] = {
		{ "bookmark at an order the song lacks", [] {
			Writer::SongSpec s; s.bookmarks = { { "b", { 1, 3 } } }; return withSong(s);
		}, [](const Module& m) { EXPECT_EQ(m.getSong(0).getBookmark(0), (Bookmark{ "b", 0, 3 })); } },
		{ "bookmark past the pattern size", [] {
			Writer::SongSpec s; s.bookmarks = { { "b", { 0, 64 } } }; return withSong(s);
		}, [](const Module& m) { EXPECT_EQ(m.getSong(0).getBookmark(0), (Bookmark{ "b", 0, 63 })); } },
		{ "song groove outside the list", [] { Writer::SongSpec s; s.grooveByte = 0x81; return withSong(s); },
		  [](const Module& m) { EXPECT_EQ(m.getSong(0).getGroove(), 0); } },
		{ "groove speed 0", [] { Writer w(0x010601); w.grooveSection({ { 0, { 0, 6 } } }); return w.finish(); },
		  [](const Module& m) { EXPECT_EQ(m.getGroove(0), (std::vector<int>{ 1, 6 })); } },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		const Fresh f = load(c.make());
		c.expect(*f.mod);
		const Bytes again = save(f);
		EXPECT_EQ(save(load(again)).toVector(), again.toVector());
	}
}

// The reader, the writer and the model share one set of limits: what loads also saves.
TEST(OcmModule, RefusesAFileOfMoreSongsThanItCanSave)
{
	Fresh f;
	for (int s = 1; s < 255; ++s) f.mod->addSong(SongType::Standard, "");
	EXPECT_FALSE(f.mod->addSong(SongType::Standard, ""));
	const std::vector<uint8_t> bytes = save(f).toVector();
	// A second song section adding a 256th song: refused at its tag, as one section holds at
	// most 255 songs and no writer repeats it.
	Bytes twice(bytes);
	const size_t songTag = [&] {
		for (size_t i = 24;; ++i) {
			if (twice.readString(i, 8) == "SONG    ") return i;
		}
	}();
	const uint32_t sectionLength = twice.readUint32(songTag + 8);
	Bytes extra;
	extra.appendString("SONG    ");
	extra.appendUint32(0);
	extra.appendUint8(1);
	const Bytes one = [&] {
		Fresh g;
		return save(g);
	}();
	// Copy song 0 of a fresh module, renumbered 255.
	size_t oneTag = 24;
	while (one.readString(oneTag, 8) != "SONG    ") ++oneTag;
	Bytes song = one.getSubcontainer(oneTag + 13, one.readUint32(oneTag + 8) - 5);
	std::vector<uint8_t> songBytes = song.toVector();
	songBytes[0] = 255;
	extra.appendVector(songBytes);
	extra.writeUint32(8, static_cast<uint32_t>(extra.size() - 8));
	std::vector<uint8_t> v(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(songTag + 8 + sectionLength));
	const std::vector<uint8_t> tail = extra.toVector();
	v.insert(v.end(), tail.begin(), tail.end());
	Bytes file(v);
	file.writeUint32(16, static_cast<uint32_t>(v.size() - 16));
	try {
		load(file);
		ADD_FAILURE() << "loaded";
	}
	catch (const io::FileCorruptionError& e) {
		EXPECT_EQ(e.getPosition(), songTag + 8 + sectionLength);
	}
}

// A length that points past the data is damage, not the end of the module: the sections
// behind it would be dropped and a later save would overwrite the user's file with less.
TEST(OcmModule, RefusesALengthPastTheData)
{
	Fresh f;
	f.mod->addSong(SongType::Standard, "second");
	const Bytes good = save(f);
	struct Case { const char* name; size_t lengthAt; };
	const Case cases[] = {
		{ "file length", 16 },
		{ "module section", 32 },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		Bytes bad(good.toVector());
		bad.writeUint32(c.lengthAt, 0x00FFFFFF);
		try {
			load(bad);
			ADD_FAILURE() << "loaded";
		}
		catch (const io::FileCorruptionError& e) {
			EXPECT_EQ(e.getPosition(), c.lengthAt);
		}
	}
	// Every length field of the song section, stretched past the data, is refused too.
	size_t songTag = 24;
	while (good.readString(songTag, 8) != "SONG    ") ++songTag;
	for (const size_t at : { songTag + 8, songTag + 8 + 4 + 1 + 1 }) {
		Bytes bad(good.toVector());
		bad.writeUint32(at, static_cast<uint32_t>(good.size()));
		EXPECT_THROW(load(bad), io::FileCorruptionError) << "length at " << at;
	}
}

// Where the parts of a saved module stand, found by walking its layout: the fixtures below
// damage one field or one record of a file the writer made.
struct Layout
{
	std::map<std::string, size_t> tags;  // offset of each section's tag
	size_t song0 = 0;                     // song 0's number byte
	size_t tempo = 0, speed = 0;
	size_t track0 = 0;                    // the first track record's number byte
	size_t pattern0 = 0;                  // that track's first pattern record's number byte

	explicit Layout(const Bytes& c)
	{
		for (size_t p = 24; p < c.size(); p += 8 + c.readUint32(p + 8)) tags[c.readString(p, 8)] = p;
		song0 = tags.at("SONG    ") + 13;
		tempo = song0 + 9 + c.readUint32(song0 + 5);
		speed = tempo + 5;
		size_t p = tempo + 11;
		p += 1 + c.readUint8(p);  // hidden tracks
		for (size_t n = c.readUint8(p++); n > 0; --n) p += 4 + c.readUint32(p) + 2;
		p += 1 + 3 * static_cast<size_t>(c.readUint8(p));
		track0 = p;
		pattern0 = track0 + 5 + 1 + (c.readUint8(track0 + 5) + 1u) + 1;
	}
	size_t section(const char* tag) const { return tags.at(tag); }
	size_t module() const { return section("MODULE  "); }
	// The first property record of a group: the offset of its body's length field.
	size_t property(const Bytes& c, int code, size_t& width) const
	{
		const size_t end = section("INSTPROP") + 8 + c.readUint32(section("INSTPROP") + 8);
		for (size_t p = section("INSTPROP") + 12; p < end;) {
			const int group = c.readUint8(p);
			const size_t count = c.readUint8(p + 1);
			const size_t w = group <= 1 ? 1 : group == 0x40 ? 4 : 2;
			p += 2;
			for (size_t k = 0; k < count; ++k) {
				if (group == code) {
					width = w;
					return p + 1;
				}
				p += 1 + (w == 1 ? c.readUint8(p + 1) : w == 2 ? c.readUint16(p + 1) : c.readUint32(p + 1));
			}
		}
		throw std::logic_error("no such property record");
	}
};

// One song with steps in a pattern of its first track, instruments of every kind, and their
// properties: a record of every kind the file has.
Fresh everyRecordModule()
{
	Fresh f;
	fixture::fillInstruments(*f.inst);
	Pattern& pat = f.mod->getSong(0).getTrack(0).getPattern(0);
	Step& full = pat.getStep(0);
	full.setNoteNumber(48);
	full.setInstrumentNumber(1);
	full.setVolume(0x40);
	for (int k = 0; k < Step::N_EFFECT; ++k) {
		full.setEffectID(k, "0A");
		full.setEffectValue(k, 0x10 + k);
	}
	pat.getStep(1).setNoteNumber(50);
	pat.getStep(5).setVolume(0x20);
	pat.getStep(5).setEffectID(1, "0V");
	return f;
}

size_t corruptionAt(const Bytes& c)
{
	try {
		load(c);
	}
	catch (const io::FileCorruptionError& e) {
		EXPECT_EQ(e.getFileType(), io::FileType::Module);
		return e.getPosition();
	}
	return SIZE_MAX;
}

// A module holds its tempo, speed and the module's tick frequency and step highlights inside
// what the editors set: the tick counter and the pattern editor take them as they stand.
TEST(OcmModule, RefusesSettingsOutsideWhatTheEditorsSet)
{
	const Bytes good = save(Fresh());
	const Layout at(good);
	const size_t tick = at.module() + 12 + 16;
	struct Case { const char* name; size_t pos; uint32_t value; };
	const Case cases[] = {
		{ "tick frequency 0", tick, 0 },
		{ "tick frequency 512", tick, 512 },
		{ "tick frequency 0xFFFFFFFF", tick, 0xFFFFFFFF },
		{ "step highlight 1 of 0", tick + 4, 0 },
		{ "step highlight 1 of 257", tick + 4, 257 },
		{ "step highlight 2 of 0", tick + 8, 0 },
		{ "step highlight 2 of 257", tick + 8, 257 },
		{ "tempo 1", at.tempo, 1 },
		{ "tempo 31", at.tempo, 31 },
		{ "tempo 256", at.tempo, 256 },
		{ "tempo 0x7FFFFFFF", at.tempo, 0x7FFFFFFF },
		{ "speed 0", at.speed, 0 },
		{ "speed 32", at.speed, 32 },
		{ "speed 100000000", at.speed, 100000000 },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		Bytes bad(good.toVector());
		bad.writeUint32(c.pos, c.value);
		EXPECT_EQ(corruptionAt(bad), c.pos);
	}
	// The ends of each range load.
	for (const auto& [pos, values] : std::vector<std::pair<size_t, std::pair<uint32_t, uint32_t>>>{
			 { tick, { 1, 511 } }, { tick + 4, { 1, 256 } }, { tick + 8, { 1, 256 } },
			 { at.tempo, { 32, 255 } }, { at.speed, { 1, 31 } } }) {
		for (const uint32_t v : { values.first, values.second }) {
			Bytes ok(good.toVector());
			ok.writeUint32(pos, v);
			EXPECT_NO_THROW(load(ok)) << v << " at " << pos;
		}
	}
}

// The largest and smallest settings the editors allow, in songs of both types, save and load
// byte for byte.
TEST(OcmModule, TheEditorsExtremesRoundTripByteIdentically)
{
	Fresh f;
	Module& m = *f.mod;
	m.setTickFrequency(Module::MAX_TICK_FREQUENCY);
	m.setStepHighlight1Distance(Module::MAX_STEP_HIGHLIGHT);
	m.setStepHighlight2Distance(1);
	while (m.getGrooveCount() < static_cast<size_t>(Module::MAX_SONG_GROOVE) + 1) ASSERT_TRUE(m.addGroove());
	m.setGroove(Module::MAX_SONG_GROOVE, std::vector<int>(Module::MAX_GROOVE_SPEEDS, Module::MAX_GROOVE_SPEED));
	m.addSong(0, SongType::FM3chExpanded, "", false, Song::MAX_TEMPO, Module::MAX_SONG_GROOVE, Song::MAX_SPEED, 256);
	m.addSong(1, SongType::Standard, "", true, Song::MIN_TEMPO, 0, Song::MIN_SPEED, 1);
	for (int s = 0; s < 2; ++s) {
		Song& song = m.getSong(s);
		Track& track = song.getTrack(static_cast<int>(song.getTrackCount()) - 1);
		for (int o = 1; o < 256; ++o) song.insertOrderBelow(o - 1);
		track.registerPatternToOrder(255, 255);
		Step& step = track.getPattern(255).getStep(static_cast<int>(song.getDefaultPatternSize()) - 1);
		step.setNoteNumber(95);
		step.setInstrumentNumber(127);
		step.setVolume(255);
		for (int k = 0; k < Step::N_EFFECT; ++k) {
			step.setEffectID(k, "0Z");
			step.setEffectValue(k, 255);
		}
	}
	const Bytes first = save(f);
	const Fresh back = load(first);
	EXPECT_EQ(save(back).toVector(), first.toVector());
	EXPECT_EQ(back.mod->getTickFrequency(), Module::MAX_TICK_FREQUENCY);
	EXPECT_EQ(back.mod->getSong(0).getTempo(), Song::MAX_TEMPO);
	EXPECT_EQ(back.mod->getSong(0).getSpeed(), Song::MAX_SPEED);
	EXPECT_EQ(back.mod->getSong(0).getGroove(), Module::MAX_SONG_GROOVE);
	EXPECT_EQ(back.mod->getSong(1).getTempo(), Song::MIN_TEMPO);
	EXPECT_EQ(back.mod->getSong(1).getDefaultPatternSize(), 1u);
}

// A stated file length short of the data would open the sections before it as the whole
// module, and the next save would write that over the file: it is refused at the field.
TEST(OcmModule, RefusesAFileLengthThatEndsBeforeTheFile)
{
	const Bytes good = save(everyRecordModule());
	const Layout at(good);
	std::vector<std::pair<std::string, uint32_t>> cases = { { "length 0", 0 }, { "one byte short", good.size() - 17 } };
	for (const auto& [tag, pos] : at.tags) cases.push_back({ "ending at " + tag, static_cast<uint32_t>(pos - 16) });
	for (const auto& [name, length] : cases) {
		SCOPED_TRACE(name);
		Bytes bad(good.toVector());
		bad.writeUint32(16, length);
		EXPECT_EQ(corruptionAt(bad), 16u);
	}
	// Trailing bytes behind a file that states its own length are refused alike.
	Bytes trailing(good.toVector());
	trailing.appendUint8(0);
	EXPECT_EQ(corruptionAt(trailing), 16u);
}

// Every saved module holds all five sections; a file without one is refused at its end.
TEST(OcmModule, RefusesAModuleWithoutASectionEverySavedModuleHas)
{
	const Bytes good = save(everyRecordModule());
	const Layout at(good);
	ASSERT_EQ(at.tags.size(), 5u);
	for (const auto& [tag, pos] : at.tags) {
		SCOPED_TRACE(tag);
		std::vector<uint8_t> v = good.toVector();
		const size_t length = 8 + good.readUint32(pos + 8);
		v.erase(v.begin() + static_cast<std::ptrdiff_t>(pos), v.begin() + static_cast<std::ptrdiff_t>(pos + length));
		Bytes bad(v);
		bad.writeUint32(16, static_cast<uint32_t>(v.size() - 16));
		EXPECT_EQ(corruptionAt(bad), v.size());
	}
}

// No writer repeats a section: a copy of one, appended whole, would merge into the first (a
// sequence of ten steps read as nineteen), so the second copy is refused at its tag.
TEST(OcmModule, RefusesASectionThatComesTwice)
{
	const Bytes good = save(everyRecordModule());
	const Layout at(good);
	for (const auto& [tag, pos] : at.tags) {
		SCOPED_TRACE(tag);
		std::vector<uint8_t> v = good.toVector();
		const size_t length = 8 + good.readUint32(pos + 8);
		const std::vector<uint8_t> copy(v.begin() + static_cast<std::ptrdiff_t>(pos),
										v.begin() + static_cast<std::ptrdiff_t>(pos + length));
		v.insert(v.end(), copy.begin(), copy.end());
		Bytes bad(v);
		bad.writeUint32(16, static_cast<uint32_t>(v.size() - 16));
		EXPECT_EQ(corruptionAt(bad), good.size());
	}
}

// No writer repeats a record within its section either: read again, a copy merged into the
// first (a property group or record given twice: a sequence of two steps read as four),
// replaced it (an instrument, song or groove, a drum-kit key), so the copy is refused where
// it starts, however it fits its lengths and counts.
TEST(OcmModule, RefusesARecordThatComesTwice)
{
	const Bytes good = save(everyRecordModule());
	const Layout at(good);
	const size_t instruments = at.section("INSTRMNT"), props = at.section("INSTPROP");
	const size_t grooves = at.section("GROOVE  "), songs = at.section("SONG    ");
	const size_t instrument0 = instruments + 13;
	const auto instrumentSize = [&](size_t p) { return 1 + good.readUint32(p + 1); };
	// The drum kit's record, its key count and its first key.
	size_t kit = instrument0;
	while (good.readUint8(kit) != fixture::DRUMS) kit += instrumentSize(kit);
	const size_t keyCount = kit + 10 + good.readUint32(kit + 5);
	ASSERT_EQ(good.readUint8(keyCount - 1), static_cast<uint8_t>(InstrumentType::Drumkit));
	// Property records: the number byte, then the body with its own length field.
	const auto recordSize = [&](int code, size_t p) -> size_t {
		const size_t body = code <= 1 ? good.readUint8(p + 1) : code == 0x40 ? good.readUint32(p + 1) : good.readUint16(p + 1);
		return 1 + body;
	};
	const auto groupSize = [&](size_t g) {
		size_t p = g + 2;
		for (size_t k = 0; k < good.readUint8(g + 1); ++k) p += recordSize(good.readUint8(g), p);
		return p - g;
	};
	const size_t group0 = props + 12;
	size_t envelopes = group0;
	while (good.readUint8(envelopes) != io::PROPERTY_ENVELOPE_SSG) envelopes += groupSize(envelopes);
	const size_t envelope = envelopes + 2;
	const size_t groove0 = grooves + 13;
	const size_t grooveSize = 2 + good.readUint8(groove0 + 1);
	const size_t songSize = 1 + good.readUint32(at.song0 + 1);
	const RecordCopy cases[] = {
		{ "instrument record", instrument0, instrumentSize(instrument0), { instruments + 12 }, { instruments + 8 } },
		{ "drum-kit key", keyCount + 1, 4, { keyCount }, { instruments + 8, kit + 1 } },
		{ "property group", group0, groupSize(group0), {}, { props + 8 } },
		{ "property record", envelope, recordSize(io::PROPERTY_ENVELOPE_SSG, envelope), { envelopes + 1 }, { props + 8 } },
		{ "groove record", groove0, grooveSize, { grooves + 12 }, { grooves + 8 } },
		{ "song record", at.song0, songSize, { songs + 12 }, { songs + 8 } },
	};
	for (const RecordCopy& c : cases) {
		SCOPED_TRACE(c.name);
		const Bytes bad = withCopy(good, c.from, c.size, c.from + c.size, c.counts, c.lengths);
		EXPECT_EQ(corruptionAt(bad), c.from + c.size);
	}
}

// Where a record states its length, its fields fill it exactly: a record with a byte more
// is refused at that byte, one with a byte less where its last field crosses the end. Read
// otherwise, the bytes after a damaged field would pass as other records and the next save
// would be shorter.
TEST(OcmModule, RefusesARecordWhoseFieldsDoNotFillItsLength)
{
	const Bytes good = save(everyRecordModule());
	const Layout at(good);
	const auto sectionLength = [&](const char* tag) { return std::make_pair(at.section(tag) + 8, size_t{ 4 }); };
	size_t envWidth = 0, seqWidth = 0, sampleWidth = 0;
	const size_t env = at.property(good, 0x00, envWidth);
	const size_t seq = at.property(good, 0x28, seqWidth);
	const size_t sample = at.property(good, 0x40, sampleWidth);
	const std::pair<size_t, size_t> file = { 16, 4 }, song = { at.song0 + 1, 4 }, track = { at.track0 + 1, 4 };
	const std::pair<size_t, size_t> instrument = { at.section("INSTRMNT") + 14, 4 };
	struct Case
	{
		const char* name;
		std::vector<std::pair<size_t, size_t>> lengths;  // the record's own length field last
		uint8_t extra;  // a byte the parent would otherwise take as the start of its next record
	};
	const Case cases[] = {
		{ "module section", { file, sectionLength("MODULE  ") }, 0 },
		{ "instrument section", { file, sectionLength("INSTRMNT") }, 0 },
		{ "instrument record", { file, sectionLength("INSTRMNT"), instrument }, 0 },
		{ "property section", { file, sectionLength("INSTPROP") }, 0xFF },
		{ "FM envelope record", { file, sectionLength("INSTPROP"), { env, envWidth } }, 0 },
		{ "arpeggio record", { file, sectionLength("INSTPROP"), { seq, seqWidth } }, 0 },
		{ "sample record", { file, sectionLength("INSTPROP"), { sample, sampleWidth } }, 0 },
		{ "groove section", { file, sectionLength("GROOVE  ") }, 0 },
		{ "song section", { file, sectionLength("SONG    ") }, 0 },
		{ "song record", { file, sectionLength("SONG    "), song }, 0xFF },
		{ "track record", { file, sectionLength("SONG    "), song, track }, 0 },
		{ "pattern record", { file, sectionLength("SONG    "), song, track, { at.pattern0 + 1, 4 } }, 0 },
	};
	const auto readLength = [](const Bytes& c, std::pair<size_t, size_t> f) -> size_t {
		return f.second == 1 ? c.readUint8(f.first) : f.second == 2 ? c.readUint16(f.first) : c.readUint32(f.first);
	};
	const auto writeLength = [](Bytes& c, std::pair<size_t, size_t> f, size_t v) {
		if (f.second == 1) c.writeUint8(f.first, static_cast<uint8_t>(v));
		else if (f.second == 2) c.writeUint16(f.first, static_cast<uint16_t>(v));
		else c.writeUint32(f.first, static_cast<uint32_t>(v));
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		const std::pair<size_t, size_t> own = c.lengths.back();
		const size_t end = own.first + readLength(good, own);
		// A byte more, inside every enclosing length.
		std::vector<uint8_t> v = good.toVector();
		v.insert(v.begin() + static_cast<std::ptrdiff_t>(end), c.extra);
		Bytes longer(v);
		for (const auto& f : c.lengths) writeLength(longer, f, readLength(good, f) + 1);
		EXPECT_EQ(corruptionAt(longer), end) << "a byte more";
		// A byte less: the parent then reads the record's last byte as its own.
		Bytes shorter(good.toVector());
		writeLength(shorter, own, readLength(good, own) - 1);
		const size_t pos = corruptionAt(shorter);
		EXPECT_GE(pos, own.first) << "a byte less";
		EXPECT_LT(pos, end + 8) << "a byte less";
	}
}

// A bit of a step's flags changed makes the rest of its pattern record read as other steps;
// the steps as written (ascending rows, only defined flags, none empty) tell them apart.
TEST(OcmModule, RefusesAStepWhoseFlagsWereDamaged)
{
	const Bytes good = save(everyRecordModule());
	const Layout at(good);
	const size_t flags = at.pattern0 + 5 + 1;  // of the step at row 0, which holds every field
	const size_t patternEnd = at.pattern0 + 1 + good.readUint32(at.pattern0 + 1);
	ASSERT_EQ(good.readUint16(flags), 0x7FF);
	for (int bit = 0; bit < 16; ++bit) {
		SCOPED_TRACE("bit " + std::to_string(bit));
		Bytes bad(good.toVector());
		bad.writeUint16(flags, static_cast<uint16_t>(0x7FF ^ (1 << bit)));
		const size_t pos = corruptionAt(bad);
		EXPECT_GE(pos, at.pattern0 + 5);
		EXPECT_LT(pos, patternEnd);
	}
	// A later step with no flag at all, or rows out of order.
	const size_t row1 = flags + 2 + 1 + 1 + 1 + 4 * 3;
	ASSERT_EQ(good.readUint8(row1), 1);
	Bytes empty(good.toVector());
	empty.writeUint16(row1 + 1, 0);
	EXPECT_EQ(corruptionAt(empty), row1 + 1);
	Bytes backwards(good.toVector());
	backwards.writeUint8(row1, 0);
	EXPECT_EQ(corruptionAt(backwards), row1);
}

// The model a file asks for is counted before it is made: the file's bytes, every pattern slot of
// a song's tracks, and the steps of each pattern that has a record with steps (once per pattern).
// A file that fits exactly loads; one byte less of budget refuses it, as a damaged file.
TEST(OcmModule, RefusesAModelPastTheMemoryBudget)
{
	Fresh f;
	Track& track = f.mod->getSong(0).getTrack(0);
	for (int p = 0; p < 3; ++p) track.getPattern(p).getStep(p).setVolume(1);
	const size_t patternSteps = io::OcmIO::patternStepsCost(track.getPattern(0).getStorageSize());
	const Bytes file = save(f);
	const size_t fits = file.size() + 19 * Track::PATTERN_COUNT * sizeof(Pattern) + 3 * patternSteps;
	const auto loadWithin = [&](size_t budget) {
		Fresh g;
		io::OcmIO(budget).load(file, g.mod, g.inst);
		return g;
	};
	EXPECT_EQ(loadWithin(fits).mod->getSong(0).getTrack(0).getPattern(2).getStep(2).getVolume(), 1);
	for (const size_t budget : { fits - 1, fits - patternSteps, file.size() }) {
		SCOPED_TRACE(budget);
		try {
			loadWithin(budget);
			ADD_FAILURE() << "loaded";
		}
		catch (const io::FileMemoryBudgetError& e) {
			EXPECT_GT(e.getPosition(), 0u);
			EXPECT_LT(e.getPosition(), file.size());
			EXPECT_EQ(e.getBudget(), budget);
		}
	}
	// The default budget holds the largest real modules.
	EXPECT_EQ(io::OcmIO::MEMORY_BUDGET, size_t{ 512 } << 20);
	EXPECT_NO_THROW(load(file));
}

// Whatever saves opens again: the save counts the reader's own estimate and refuses, appending
// nothing, a module the reader would refuse for its budget. For each module the smallest budget
// that opens its file is searched for; the save must succeed at it and fail one byte below.
TEST(OcmModule, SavesExactlyWhatTheMemoryBudgetOpens)
{
	struct Case
	{
		const char* name;
		std::function<void(Module&)> build;
	};
	const Case cases[] = {
		{ "a new module", [](Module&) {} },
		{ "one step in every pattern of a track",
		  [](Module& m) {
			  Track& track = m.getSong(0).getTrack(3);
			  for (int p = 0; p < static_cast<int>(Track::PATTERN_COUNT); ++p) track.getPattern(p).getStep(p % 64).setVolume(2);
		  } },
		{ "songs of other types and pattern sizes",
		  [](Module& m) {
			  m.addSong(1, SongType::FM3chExpanded, "", true, 90, 0, 6, 256);
			  m.addSong(2, SongType::Standard, "", true, 90, 0, 6, 1);
			  for (int s = 0; s < 3; ++s) {
				  Song& song = m.getSong(s);
				  for (size_t t = 0; t < song.getTrackCount(); ++t) {
					  song.getTrack(static_cast<int>(t)).getPattern(static_cast<int>(t)).getStep(0).setNoteNumber(12);
				  }
			  }
		  } },
		{ "steps hidden past a shrunk pattern size, which the file does not hold",
		  [](Module& m) {
			  Song& song = m.getSong(0);
			  song.getTrack(0).getPattern(0).getStep(40).setNoteNumber(3);
			  song.getTrack(1).getPattern(0).getStep(4).setNoteNumber(3);
			  song.setDefaultPatternSize(32);
		  } },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		Fresh f;
		c.build(*f.mod);
		const Bytes file = save(f);
		const auto opensWithin = [&](size_t budget) {
			try {
				Fresh g;
				io::OcmIO(budget).load(file, g.mod, g.inst);
				return true;
			}
			catch (const io::FileMemoryBudgetError&) {
				return false;
			}
		};
		size_t low = file.size(), high = io::OcmIO::MEMORY_BUDGET;  // refused at low, opens at high
		ASSERT_FALSE(opensWithin(low));
		ASSERT_TRUE(opensWithin(high));
		while (high - low > 1) {
			const size_t mid = low + (high - low) / 2;
			(opensWithin(mid) ? high : low) = mid;
		}
		Bytes saved;
		EXPECT_NO_THROW(io::OcmIO(high).save(saved, f.mod, f.inst));
		EXPECT_EQ(saved.toVector(), file.toVector());
		Bytes refused;
		refused.appendUint8(0x5A);
		try {
			io::OcmIO(high - 1).save(refused, f.mod, f.inst);
			ADD_FAILURE() << "saved past the budget";
		}
		catch (const std::length_error& e) {
			EXPECT_NE(std::string(e.what()).find("memory"), std::string::npos) << e.what();
		}
		EXPECT_EQ(refused.toVector(), std::vector<uint8_t>{ 0x5A });
	}
}

TEST(OcmModule, RejectsWrongMagicNewerVersionAndTruncation)
{
	Bytes good = save(fullModule());
	{
		std::vector<uint8_t> v = good.toVector();
		v[3] ^= 0x20;
		try {
			load(Bytes(v));
			ADD_FAILURE();
		}
		catch (const io::FileCorruptionError& e) {
			EXPECT_EQ(e.getPosition(), 0u);
		}
	}
	{
		std::vector<uint8_t> v = good.toVector();
		v[20] = 0x02;  // 1.6.2
		EXPECT_THROW(load(Bytes(v)), io::FileVersionError);
	}
	// Cut anywhere, the reader fails cleanly: never a crash or a read past the data.
	const std::vector<uint8_t> v = good.toVector();
	const size_t stride = v.size() / 40 + 1;
	for (size_t cut = 0; cut < v.size(); cut += stride) {
		std::vector<uint8_t> part(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(cut));
		Bytes b(part);
		if (cut >= 20) b.writeUint32(16, static_cast<uint32_t>(v.size() - 16));  // claims the full length
		EXPECT_ANY_THROW(load(b)) << "cut at " << cut;
	}
}
}
