// The export of the main window's menu, driven through the facade with each settings dialog's
// getters exactly as the export flow hands them over, and written to disk as the flow writes
// its files: through a temporary file that replaces the old one only after a complete write.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include "core/facade_rig.h"
#include "core/song_exporter.h"
#include "gui/common/gui_utils.h"
#include "gui/export_dialogs/s98_export_settings_dialog.h"
#include "gui/export_dialogs/vgm_export_settings_dialog.h"
#include "gui/export_dialogs/wave_export_settings_dialog.h"
#include "io/wav_container.h"

namespace
{
namespace fs = std::filesystem;

// A file that cannot be opened gives an empty vector, so a failed write shows up in the size
// checks or as an exception from u32().
std::vector<uint8_t> readFile(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Reads four bytes with the lowest first: 71 01 00 00 gives 0x171. A position past the end throws,
// which fails the test on a short file instead of reading outside the vector.
uint32_t u32(const std::vector<uint8_t>& b, size_t at)
{
	if (at + 4 > b.size()) throw std::out_of_range("past the end");
	return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// The eleven GD3 strings as UTF-16 texts, read back from the file.
std::vector<QString> gd3Strings(const std::vector<uint8_t>& file)
{
	// The offset stored at 0x14 counts from its own position, hence the addition.
	const size_t at = 0x14 + u32(file, 0x14);
	EXPECT_EQ(std::string(file.begin() + static_cast<long>(at), file.begin() + static_cast<long>(at) + 4), "Gd3 ");
	EXPECT_EQ(u32(file, at + 4), 0x100u);
	const size_t length = u32(file, at + 8);
	// Twelve bytes of mark, version and length come before the texts, and the tag has to be the
	// last thing in the file.
	EXPECT_EQ(at + 12 + length, file.size());
	// Begins with one open string. A zero unit closes the current string and opens the next, so
	// eleven terminated texts leave an empty twelfth, which is removed at the end.
	std::vector<QString> out(1);
	for (size_t i = at + 12; i + 1 < at + 12 + length; i += 2) {
		const char16_t unit = static_cast<char16_t>(file[i] | file[i + 1] << 8);
		if (unit == 0) out.emplace_back();
		else out.back() += QChar(unit);
	}
	out.pop_back();	 // after the last terminator
	return out;
}

// Callers use the result directly, so both the name and W have to match a widget of the dialog.
template <typename W>
W* child(QWidget& d, const char* name)
{
	return d.findChild<W*>(name);
}

class ExportFlowTest : public ::testing::Test
{
protected:
	// Declared before the composer because members are built in this order and the composer takes
	// the configuration.
	std::shared_ptr<Configuration> config = facade_rig::makeConfiguration();
	std::unique_ptr<OrrisComposer> oc = std::make_unique<OrrisComposer>(config);
	QTemporaryDir dir;
	// Track numbers counted from zero, which is why the files of these tracks begin with 01 and
	// 07.
	static constexpr int FM1 = 0, SSG1 = 6;

	void SetUp() override
	{
		ASSERT_TRUE(dir.isValid());
		// One order of 16 steps (1.6 s): an FM A4 and an SSG C6, both from the first step.
		oc->setDefaultPatternSize(0, 16);
		// Octave 4 and semitone 9 above C give A4, 440 Hz. The C6 of the other track is about 1047
		// Hz, far enough away to tell the two apart by frequency.
		oc->setStepNote(0, FM1, 0, 0, Note(4, 9, 0));
		oc->addInstrument(1, InstrumentType::SSG, "square");
		oc->setCurrentInstrument(1);
		oc->setStepNote(0, SSG1, 0, 0, Note(6, 0, 0));
	}

	std::string path(const QString& name) const { return dir.filePath(name).toStdString(); }
};
}

TEST_F(ExportFlowTest, VgmFileCarriesTheDialogsTargetMixAndGd3Texts)
{
	VgmExportSettingsDialog d;
	child<QRadioButton>(d, "ym2608RadioButton")->setChecked(true);
	child<QRadioButton>(d, "ym2149PsgRadioButton")->setChecked(true);
	child<QGroupBox>(d, "mixGroupBox")->setChecked(true);
	// Curly quotes and, below, full-width letters are typed into the English fields; the file must
	// hold plain quotes and "Orris". The accented letter in the author's name is to pass
	// unchanged.
	child<QLineEdit>(d, "titleEnLineEdit")->setText("\u201cNight Train\u201d");
	child<QLineEdit>(d, "titleJpLineEdit")->setText("\u591c\u884c\u5217\u8eca");
	child<QLineEdit>(d, "authorEnLineEdit")->setText("Ren\u00e9");
	child<QLineEdit>(d, "nameEnLineEdit")->setText("\uff2f\uff52\uff52\uff49\uff53");
	child<QLineEdit>(d, "releaseDateLineEdit")->setText("1994-07-01");
	// The carriage return is expected to disappear, leaving a single line feed in the notes.
	child<QPlainTextEdit>(d, "notesPlainTextEdit")->setPlainText("line 1\r\nline 2");
	// Accepts without showing the dialog. The result is checked before the getters are used, as a
	// dialog that refused its input would not be exported.
	d.accept();
	ASSERT_EQ(d.result(), QDialog::Accepted);

	io::BinaryContainer image;
	ASSERT_TRUE(oc->exportToVgm(image, d.getExportTarget(), d.enabledGD3(), d.getGD3Tag(), d.isEnabledMix(),
								d.getGain(), nullptr));
	const std::string file = path("song.vgm");
	{
		// The block closes the stream, so the old content is on disk and the file is no longer
		// open when it is replaced.
		std::ofstream old(file, std::ios::binary);
		old << "an older export";
	}
	ASSERT_TRUE(song_export::writeFileAtomically(file, image.toVector()));
	const auto bytes = readFile(file);

	ASSERT_GT(bytes.size(), 0x100u);
	EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "Vgm ");
	EXPECT_EQ(u32(bytes, 0x08), 0x171u);
	// The size field leaves out the four bytes in front of it, so four are added to reach the size
	// of the file.
	EXPECT_EQ(u32(bytes, 0x04) + 4, bytes.size());
	EXPECT_EQ(u32(bytes, 0x48), 7987200u) << "YM2608 clock";
	EXPECT_EQ(u32(bytes, 0x74), 7987200u / 4) << "separate PSG clock";
	EXPECT_EQ(bytes.at(0x78), 0x10) << "the PSG is a YM2149";
	EXPECT_NE(u32(bytes, 0xBC), 0u) << "the extra header with the mix volume";
	// Samples are counted at 44100 a second whatever the chip. The 1.6 s song makes about 70560,
	// and the check leaves room for rounding.
	EXPECT_GT(u32(bytes, 0x18), 44100u) << "more than a second of samples";

	const auto texts = gd3Strings(bytes);
	// Languages alternate for title, game, system and author, so an English text has an even index
	// and its Japanese form follows it.
	ASSERT_EQ(texts.size(), 11u);
	EXPECT_EQ(texts[0], "\"Night Train\"");
	EXPECT_EQ(texts[1], "\u591c\u884c\u5217\u8eca");
	EXPECT_EQ(texts[2], "Orris");
	// The test did not fill in this field, so the text is the dialog's default.
	EXPECT_EQ(texts[4], "NEC PC-9801");
	EXPECT_EQ(texts[6], "Ren\u00e9");
	EXPECT_EQ(texts[8], "1994-07-01");
	EXPECT_EQ(texts[10], "line 1\nline 2");
}

TEST_F(ExportFlowTest, S98FileCarriesTheResolutionTargetAndUtf8Tag)
{
	S98ExportSettingsDialog d;
	child<QSpinBox>(d, "resSpinBox")->setValue(500);
	child<QRadioButton>(d, "ym2203RadioButton")->setChecked(true);
	child<QLineEdit>(d, "titleLineEdit")->setText("\u591c\u884c caf\u00e9");
	child<QLineEdit>(d, "artistLineEdit")->setText("Ren\u00e9");
	child<QLineEdit>(d, "yearLineEdit")->setText("1994");
	d.accept();
	ASSERT_EQ(d.result(), QDialog::Accepted);

	io::BinaryContainer image;
	ASSERT_TRUE(oc->exportToS98(image, d.getExportTarget(), d.enabledTag(), d.getS98Tag(), d.getResolution(), nullptr));
	const std::string file = path("song.s98");
	ASSERT_TRUE(song_export::writeFileAtomically(file, image.toVector()));
	const auto bytes = readFile(file);

	EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "S983");
	EXPECT_EQ(u32(bytes, 4), 1u);
	EXPECT_EQ(u32(bytes, 8), 500u) << "one time unit is 1/500 s";
	// Counted from the start of the file, unlike the offset of the VGM tag. Zero would mean that
	// no tag was written.
	const size_t tagAt = u32(bytes, 0x10);
	ASSERT_GT(tagAt, 0u);
	const std::string tag(bytes.begin() + static_cast<long>(tagAt), bytes.end());
	// The byte order mark marks the text as UTF-8. Fields left empty still appear with their key,
	// and the system line comes from the dialog's default.
	const std::string expected = "[S98]\xEF\xBB\xBFtitle=\u591c\u884c caf\u00e9\nartist=Ren\u00e9\ngame=\nyear=1994\n"
								 "genre=\ncomment=\ncopyright=\ns98by=\nsystem=NEC PC-9801\n";
	// Compares the beginning first, so a wrong text is reported apart from a missing terminator.
	EXPECT_EQ(tag.substr(0, expected.size()), expected);
	EXPECT_EQ(tag.back(), '\0');
}

TEST_F(ExportFlowTest, WavSeriesWritesTheMixAndOneFilePerChosenTrack)
{
	// Track 9 is not exported alone, so its mute can survive only by being restored after the
	// series, during which the tracks are muted and opened in turn.
	oc->setTrackMuteState(9, true);	// the user's own mute state, to be kept
	WaveExportSettingsDialog d({FM1, SSG1});
	child<QComboBox>(d, "sampleRateComboBox")->setCurrentIndex(2);	// 22050Hz
	child<QGroupBox>(d, "tracksGroupBox")->setChecked(true);
	ASSERT_EQ(d.getSampleRate(), 22050);
	const std::vector<int> solo = d.getSoloExportTracks();
	ASSERT_EQ(solo, (std::vector<int>{FM1, SSG1}));

	const SongStyle style = oc->getSongStyle(0);
	std::vector<bool> mutes;
	// Snapshot of the mute states before the series changes them; it is used for the restoring and
	// again for the final check.
	for (size_t t = 0; t < style.trackAttribs.size(); ++t) mutes.push_back(oc->isMute(static_cast<int>(t)));

	// The series: -1 for the mix, then each chosen track alone.
	std::vector<int> series{-1};
	series.insert(series.end(), solo.begin(), solo.end());
	std::vector<std::string> files;
	// Below zero until the first single track has been written. The mix keeps the user's mutes,
	// track 0 then mutes everything and opens itself, and track 6 mutes only track 0 before
	// opening itself.
	int previous = -1;
	for (int t : series) {
		std::string file = path("song.wav");
		if (t >= 0) {
			if (previous < 0) {
				for (size_t k = 0; k < style.trackAttribs.size(); ++k) oc->setTrackMuteState(static_cast<int>(k), true);
			}
			else {
				// The helper gives a list, so the tracks belonging to one standard track are muted
				// and opened together.
				for (int k : SongExporter::tracksOfStandardTrack(style.type, previous)) oc->setTrackMuteState(k, true);
			}
			for (int k : SongExporter::tracksOfStandardTrack(style.type, t)) oc->setTrackMuteState(k, false);
			const auto& attrib = style.trackAttribs.at(static_cast<size_t>(t));
			// The number counts from one and is padded to two digits, so 0 becomes "01" and 6
			// becomes "07" and the files sort in track order.
			const QString name = QString("%1 - %2.wav")
									 .arg(t + 1, 2, 10, QChar('0'))
									 .arg(gui_utils::getTrackName(SongType::Standard, attrib.source,
																  attrib.channelInSource));
			file = path(name);
			previous = t;
		}
		// A new container for each pass, as the export fills it and earlier samples must not be
		// carried over.
		io::WavContainer wav(static_cast<uint32_t>(d.getSampleRate()), 2, 16);
		ASSERT_TRUE(oc->exportToWav(wav, d.getLoopCount(), nullptr));
		ASSERT_TRUE(song_export::writeFileAtomically(file, wav.getContainer().toVector()));
		files.push_back(file);
	}
	for (size_t t = 0; t < mutes.size(); ++t) oc->setTrackMuteState(static_cast<int>(t), mutes[t]);

	EXPECT_EQ(fs::path(files[1]).filename(), "01 - FM1.wav");
	EXPECT_EQ(fs::path(files[2]).filename(), "07 - SSG1.wav");
	std::vector<std::string> names;
	// The mix and two tracks make three; a temporary file left behind would be a fourth.
	for (const auto& e : fs::directory_iterator(dir.path().toStdString())) names.push_back(e.path().filename().string());
	EXPECT_EQ(names.size(), 3u) << "no temporary file is left beside them";

	// The FM1 file holds the A4 alone; the SSG1 file holds the high square wave and no A4.
	struct Expect
	{
		// Off for the mix, which holds both notes at once and so has no single frequency to check;
		// isA4 is not read in that case.
		bool checkTone;
		bool isA4;
	} expects[] = {{false, false}, {true, true}, {true, false}};
	// The files and their expectations are paired by position, both in the order of the series.
	for (size_t i = 0; i < files.size(); ++i) {
		SCOPED_TRACE(files[i]);
		const io::WavContainer wav(io::BinaryContainer(readFile(files[i])));
		EXPECT_EQ(wav.getSampleRate(), 22050u);
		EXPECT_EQ(wav.getChannelCount(), 2u);
		EXPECT_NEAR(static_cast<double>(wav.getSampleCount()) / 22050.0, 1.6, 0.05);
		const std::vector<uint8_t> b = wav.getSample().toVector();
		std::vector<double> left;
		// One frame is four bytes, two channels of 16 bits with the low byte first. Only the left
		// channel is taken, and the cast restores the sign.
		for (size_t k = 0; k + 3 < b.size(); k += 4) left.push_back(static_cast<int16_t>(b[k] | b[k + 1] << 8));
		// Skips 4410 frames, 0.2 s, to leave the start of the note behind, then takes 16384, about
		// 0.74 s. The window ends near 0.94 s, well inside the 1.6 s song.
		std::vector<double> mid(left.begin() + 4410, left.begin() + 4410 + 16384);
		// Removes a constant offset, which would otherwise count as loudness and let a silent file
		// pass the level check.
		double mean = 0.0;
		for (double x : mid) mean += x;
		mean /= static_cast<double>(mid.size());
		for (double& x : mid) x -= mean;
		EXPECT_GT(facade_rig::rms(mid), 100.0);
		if (expects[i].checkTone) {
			const double f = signal_measure::analyse(mid, 22050).frequency;
			// The tolerance of 4.4 Hz is one percent of 440. The other branch asks for more than
			// 900 Hz, which C6 meets and a leaked A4 would not.
			if (expects[i].isA4) EXPECT_NEAR(f, 440.0, 4.4);
			else EXPECT_GT(f, 900.0);
		}
	}
	// The comparison covers track 9, which must be muted again, and the others, which must be open
	// again after the series.
	for (size_t t = 0; t < mutes.size(); ++t) EXPECT_EQ(oc->isMute(static_cast<int>(t)), mutes[t]) << t;
}
