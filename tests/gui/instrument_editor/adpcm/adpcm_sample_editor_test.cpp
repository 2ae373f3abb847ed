/*
 * Drives the ADPCM sample editor through its actions, child widgets and sent mouse, wheel and drag
 * events, then compares three things: the sample stored in the core, the editor's working copy of
 * decoded samples, and the signals sent to the host. Most tests store or import a sample, call
 * load to show it, act, and read the results back. Sizes follow from two samples per stored byte
 * and repeat units of 32 bytes, or 64 samples. The rig answers the file, length and cut prompts
 * from fields set beforehand, so these must be set before the action is triggered.
 */
#include "gui/instrument_editor/adpcm/adpcm_sample_editor.h"

#include <QApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include "chip/emu/ymb_codec.h"
#include "core/facade_rig.h"
#include "gui/instrument_editor/adpcm/adpcm_address_spin_box.h"
#include "gui/instrument_editor/adpcm/sample_editor_rig.h"
#include "gui/instrument_editor/adpcm/sample_length_dialog.h"
#include "io/wav_test_files.h"

using namespace sample_editor_rig;

namespace
{
// Delivers the event straight to the widget through sendEvent, so the handler has finished when
// this returns and the result can be checked at once. For a move, only the buttons argument tells
// whether the stroke goes on.
void mouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons)
{
	QMouseEvent e(type, QPointF(pos), w->mapToGlobal(QPointF(pos)),
				  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
	QApplication::sendEvent(w, &e);
}

TEST(AdpcmSampleEditorTest, LoadingDecodesTheSampleAndSetsTheRepeatBoxesInSamples)
{
	Rig rig;
	// 256 bytes decode to 512 samples, which is the size expected of the working copy below.
	ASSERT_TRUE(rig.core->storeSampleADPCMRawSample(3, std::vector<uint8_t>(256, 0x17)));
	rig.core->setSampleADPCMRepeatEnabled(3, true);
	// Units 2 to 5 inclusive are samples 128 to 383: the begin is 2 * 64, the end 5 * 64 + 63.
	ASSERT_TRUE(rig.core->setSampleADPCMRepeatRange(3, SampleRepeatRange{ 2, 5 }));
	rig.core->setSampleADPCMRootDeltaN(3, 18874);
	QSignalSpy numberSpy(&rig.editor, &ADPCMSampleEditor::sampleNumberChanged);
	QSignalSpy modifiedSpy(&rig.editor, &ADPCMSampleEditor::modified);
	rig.load(3);

	EXPECT_EQ(rig.editor.getSampleNumber(), 3);
	EXPECT_EQ(rig.editor.workingSample().size(), 512u);
	auto begin = rig.child<AdpcmStartAddressSpinBox>("repeatBeginSpinBox");
	auto end = rig.child<AdpcmStopAddressSpinBox>("repeatEndSpinBox");
	EXPECT_TRUE(rig.child<QCheckBox>("repeatCheckBox")->isChecked());
	EXPECT_TRUE(begin->isEnabled());
	// 255 is the last byte and 510 the first of its two samples; setting the low six bits gives
	// 511, the last sample of the last unit.
	EXPECT_EQ(end->maximum(), (255 * 2) | 63);
	EXPECT_EQ(end->value(), 5 * 64 + 63);
	EXPECT_EQ(begin->value(), 2 * 64);
	// The rate shown is the delta-N times 55500 / 65536: 18874 gives 15983.688 Hz, and the
	// smallest value, 1, gives 0.847 Hz. The hexadecimal number is padded to three digits.
	EXPECT_EQ(rig.child<QSpinBox>("rootRateSpinBox")->suffix(), " (0x49BA | 15983.688Hz)");
	EXPECT_EQ(rig.child<QLabel>("detailLabel")->text(), "(0, 0), 512, x1");
	EXPECT_EQ(numberSpy.count(), 0) << "a load is not the user's choice";
	EXPECT_EQ(modifiedSpy.count(), 0);

	rig.core->setSampleADPCMRootDeltaN(3, 1);
	rig.load(3);
	EXPECT_EQ(rig.child<QSpinBox>("rootRateSpinBox")->suffix(), " (0x001 | 0.847Hz)");
}

TEST(AdpcmSampleEditorTest, RepeatBoxesTakeOnlyWholeUnitsAndPullEachOtherAlong)
{
	Rig rig;
	// 128 bytes are 256 samples, so the units run from 0 to 3 and the highest end is 255.
	ASSERT_TRUE(rig.core->storeSampleADPCMRawSample(0, std::vector<uint8_t>(128, 0x11)));
	rig.core->setSampleADPCMRepeatEnabled(0, true);
	rig.load(0);
	auto begin = rig.child<AdpcmStartAddressSpinBox>("repeatBeginSpinBox");
	auto end = rig.child<AdpcmStopAddressSpinBox>("repeatEndSpinBox");
	QSignalSpy paramSpy(&rig.editor, &ADPCMSampleEditor::sampleParameterChanged);
	QSignalSpy modifiedSpy(&rig.editor, &ADPCMSampleEditor::modified);

	// A begin must be the first sample of a unit (0, 64, 128) and an end the last (63, 127, 191),
	// so 128 is valid in one box and not in the other.
	QString typed = "100";
	int pos = 3;
	EXPECT_NE(begin->validate(typed, pos), QValidator::Acceptable) << "not a multiple of 64";
	typed = "128";
	EXPECT_EQ(begin->validate(typed, pos), QValidator::Acceptable);
	typed = "127";
	EXPECT_EQ(end->validate(typed, pos), QValidator::Acceptable);
	typed = "128";
	EXPECT_NE(end->validate(typed, pos), QValidator::Acceptable);

	// The end goes to 127 first, so that a begin at 192 lies past it and has to pull it to 255.
	// Moving the end back to 191 then pulls the begin down to 128. Both boxes are left on the same
	// unit, never crossed.
	end->setValueByAddress(1);
	begin->setValueByAddress(3);
	EXPECT_EQ(end->value(), 3 * 64 + 63) << "the end follows a begin moved past it";
	EXPECT_EQ(rig.core->getSampleADPCMRepeatRange(0), (SampleRepeatRange{ 3, 3 }));
	end->setValueByAddress(2);
	EXPECT_EQ(begin->value(), 2 * 64) << "the begin follows an end moved before it";
	EXPECT_EQ(rig.core->getSampleADPCMRepeatRange(0), (SampleRepeatRange{ 2, 2 }));
	EXPECT_GT(paramSpy.count(), 0) << "range edits reach the other editors";
	EXPECT_GT(modifiedSpy.count(), 0) << "and mark the module modified";
}

TEST(AdpcmSampleEditorTest, ImportEncodesTheRecordingAndSetsRootKeyRateAndRepeat)
{
	struct Case
	{
		const char* name;
		uint32_t rate;
		// The rate times 65536 / 55500, rounded: 44100 Hz gives 52074.6, stored as 52075.
		int deltaN;
	} cases[] = {
		{ "highest rate", 55466, 65496 },
		{ "lowest rate", 2000, 2362 },
		{ "CD rate", 44100, 52075 },
		{ "8 kHz", 8000, 9447 },
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		Rig rig;
		// Switched on beforehand, so that the check below shows the import switching it off.
		rig.core->setSampleADPCMRepeatEnabled(0, true);
		rig.load(0);
		// An odd count on purpose: 1001 codes of four bits fill 500 bytes and leave one code
		// without a partner.
		const std::vector<int16_t> pcm = sine(440.0, c.rate, 1001);
		QSignalSpy assignSpy(&rig.editor, &ADPCMSampleEditor::sampleAssignRequested);
		QSignalSpy paramSpy(&rig.editor, &ADPCMSampleEditor::sampleParameterChanged);
		rig.import(rig.writeFile("tone.wav", wavBytes(c.rate, 1, 16, pcm)));

		// 501 zeroed bytes leave room for the unpaired code. The encoder writes whole pairs, so
		// the last byte stays 0, and the working copy has 1002 samples, one more than the
		// recording.
		std::vector<uint8_t> expected(501, 0);
		codec::ymb_encode(pcm.data(), pcm.size(), expected.data());
		EXPECT_EQ(rig.core->getSampleADPCMRawSample(0), expected) << "the last, unpaired code is dropped";
		EXPECT_EQ(expected.back(), 0x00);
		EXPECT_EQ(rig.core->getSampleADPCMRootDeltaN(0), c.deltaN);
		EXPECT_EQ(rig.core->getSampleADPCMRootKeyNumber(0), 60);
		EXPECT_FALSE(rig.core->getSampleADPCMRepeatEnabled(0));
		// 501 bytes reach into the sixteenth unit, so the range covers units 0 to 15 and the end
		// box shows 15 * 64 + 63 = 1023.
		EXPECT_EQ(rig.core->getSampleADPCMRepeatRange(0), (SampleRepeatRange{ 0, 15 }));
		EXPECT_EQ(rig.child<QSpinBox>("repeatEndSpinBox")->value(), 1023);
		EXPECT_EQ(rig.child<QSpinBox>("repeatBeginSpinBox")->value(), 0);
		EXPECT_FALSE(rig.child<QSpinBox>("repeatBeginSpinBox")->isEnabled());
		// Key 60 is split into a note and an octave: 60 % 12 = 0 for the combo box and 60 / 12 = 5
		// for the spin box.
		EXPECT_EQ(rig.child<QComboBox>("rootKeyComboBox")->currentIndex(), 0);
		EXPECT_EQ(rig.child<QSpinBox>("rootKeySpinBox")->value(), 5);
		EXPECT_EQ(rig.editor.workingSample().size(), 1002u);
		EXPECT_EQ(assignSpy.count(), 1);
		ASSERT_EQ(paramSpy.count(), 1);
		EXPECT_EQ(paramSpy.front().front().toInt(), 0);
	}
}

// The returned array has its own copy of the bytes, so it may outlive the vector.
QByteArray qbytes(const std::vector<uint8_t>& v)
{
	return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<qsizetype>(v.size()));
}

TEST(AdpcmSampleEditorTest, ConvertedFilesImportAtTheStoredRateAndSayWhatWasConverted)
{
	namespace wf = wav_test_files;
	// Both size fields hold the largest 32-bit value, so they cannot tell the length. The 1600
	// samples really present must set it, which makes 800 bytes.
	wf::Layout streamed;
	streamed.riffSize = 0xFFFFFFFF;
	streamed.dataSize = 0xFFFFFFFF;
	struct Case
	{
		const char* name;
		std::vector<uint8_t> file;
		// Counted after mixing and resampling. 4410 stereo frames become 4410 mono samples, or
		// 2205 bytes; 9600 samples at 96000 Hz become about 5547 at 55466 Hz, or 2774 bytes; 1000
		// samples at 1000 Hz double to 2000, or 1000 bytes.
		size_t bytes;
		int deltaN;
		const char* note;  // empty: no notice
	} cases[] = {
		{ "24-bit stereo at 44.1 kHz", wf::wavFile(wf::PCM, 24, 2, 44100, wf::sine(440, 44100, 4410)), 2205, 52075,
		  "tone.wav: stereo mixed down." },
		{ "8-bit mono", wf::wavFile(wf::PCM, 8, 1, 8000, wf::sine(440, 8000, 800)), 400, 9447, "" },
		{ "float at 96 kHz", wf::wavFile(wf::FLOAT, 32, 1, 96000, wf::sine(440, 96000, 9600)), 2774, 65496,
		  "tone.wav: 96000 Hz resampled to 55466 Hz." },
		{ "three channels at 1 kHz", wf::wavFile(wf::PCM, 16, 3, 1000, wf::sine(100, 1000, 1000)), 1000, 2362,
		  "tone.wav: 3 channels mixed down, 1000 Hz resampled to 2000 Hz." },
		{ "a streamed recording", wf::wavFile(wf::PCM, 16, 1, 16000, wf::sine(440, 16000, 1600), streamed), 800,
		  18893, "" },
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		Rig rig;
		ErrorBoxes boxes;
		rig.load(0);
		rig.import(rig.writeFile("tone.wav", qbytes(c.file)));
		// The streamed text is evaluated only when the check fails, that is when a message exists;
		// front() on an empty list would be undefined.
		EXPECT_TRUE(boxes.messages.empty()) << boxes.messages.front().toStdString();
		EXPECT_EQ(rig.core->getSampleADPCMRawSample(0).size(), c.bytes);
		EXPECT_EQ(rig.core->getSampleADPCMRootDeltaN(0), c.deltaN) << "the rate stored, not the file's";
		EXPECT_EQ(rig.child<QSpinBox>("rootRateSpinBox")->value(), c.deltaN);
		if (*c.note) {
			ASSERT_EQ(rig.notes.size(), 1u);
			EXPECT_EQ(rig.notes.front(), c.note);
		}
		else {
			EXPECT_TRUE(rig.notes.empty());
		}
	}
}

TEST(AdpcmSampleEditorTest, RefusedFilesLeaveTheSampleAsItWasAndSayWhy)
{
	namespace wf = wav_test_files;
	struct Case
	{
		const char* name;
		// Literals with zero bytes inside are given an explicit length, since a plain C string
		// would end at the first zero.
		QByteArray bytes;
		// Looked for as a part of the message, so an entry may give just the start of the
		// sentence. It is read as UTF-8 for the sake of the micro sign.
		const char* reason;
	} cases[] = {
		{ "a 0-byte file", QByteArray(), "The file is empty." },
		{ "not a RIFF file", QByteArray("RIFX\x04\0\0\0WAVE", 12), "It is not a WAV file." },
		{ "truncated header", QByteArray("RIFF", 4), "The file ends inside its header." },
		{ "mu-law", qbytes(wf::wavFile(wf::MULAW, 8, 1, 8000, wf::sine(440, 8000, 100))),
		  "It holds \u00B5-law audio, which does not import. Samples import from PCM of 8 to 32 bits and from "
		  "32- or 64-bit floating point." },
		{ "IMA ADPCM", qbytes(wf::wavFile(wf::IMA, 4, 1, 8000, {})), "It holds IMA ADPCM audio" },
		{ "no sound data", wavBytes(16000, 1, 16, {}), "It holds no audio data." },
		{ "rate 0", qbytes(wf::wavFile(wf::PCM, 16, 1, 0, wf::sine(440, 8000, 100))),
		  "Its format header is damaged (a sample rate of 0)." },
		{ "rate far above any recording's", qbytes(wf::wavFile(wf::PCM, 16, 1, 5644800, wf::sine(440, 8000, 100))),
		  "Its sample rate of 5644800 Hz is above the 1536000 Hz that import." },
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		Rig rig;
		ErrorBoxes boxes;
		// Recognisable bytes and a root rate of 1234 make any partial change by a refused import
		// visible.
		ASSERT_TRUE(rig.core->storeSampleADPCMRawSample(0, std::vector<uint8_t>(64, 0x33)));
		rig.core->setSampleADPCMRootDeltaN(0, 1234);
		rig.load(0);
		QSignalSpy modifiedSpy(&rig.editor, &ADPCMSampleEditor::modified);
		const QString path = rig.writeFile("bad.wav", c.bytes);
		rig.import(path);
		ASSERT_EQ(boxes.messages.size(), 1u);
		EXPECT_TRUE(boxes.messages.front().startsWith("Failed to load " + path + ".\n"));
		EXPECT_TRUE(boxes.messages.front().contains(QString::fromUtf8(c.reason))) << boxes.messages.front().toStdString();
		EXPECT_FALSE(boxes.messages.front().contains("corrupted")) << "a true reason, not a guess";
		EXPECT_EQ(rig.core->getSampleADPCMRawSample(0), std::vector<uint8_t>(64, 0x33));
		EXPECT_EQ(rig.core->getSampleADPCMRootDeltaN(0), 1234);
		EXPECT_EQ(modifiedSpy.count(), 0);
	}
	Rig rig;
	ErrorBoxes boxes;
	rig.import(rig.dir.filePath("missing.wav"));
	ASSERT_EQ(boxes.messages.size(), 1u);
	EXPECT_TRUE(boxes.messages.front().contains("Could not open the file."));
	// An empty file name is how the file prompt reports that the user cancelled.
	rig.nextFile.clear();
	QSignalSpy modifiedSpy(&rig.editor, &ADPCMSampleEditor::modified);
	rig.action("action_Import")->trigger();
	EXPECT_EQ(modifiedSpy.count(), 0) << "a cancelled file dialog changes nothing";
}

TEST(AdpcmSampleEditorTest, ARecordingLongerThanTheMemoryIsCutOnlyWhenTheUserSaysSo)
{
	// 600000 samples at 55466 Hz: 300000 bytes, more than the 262144 of the chip.
	const QByteArray file = wavBytes(55466, 1, 16, sine(440.0, 55466, 600000));
	for (bool cut : { false, true }) {
		SCOPED_TRACE(cut ? "cut" : "refused");
		Rig rig;
		ErrorBoxes boxes;
		ASSERT_TRUE(rig.core->storeSampleADPCMRawSample(0, std::vector<uint8_t>(64, 0x33)));
		rig.load(0);
		// The answer is read while the import runs, so it has to be set before it.
		rig.cutAnswer = cut;
		QSignalSpy modifiedSpy(&rig.editor, &ADPCMSampleEditor::modified);
		rig.import(rig.writeFile("long.wav", file));
		ASSERT_EQ(rig.questions.size(), 1u);
		// 300000 bytes / 1024 is 293.0 KiB, and 600000 samples / 55466 Hz is 10.82 s. The memory
		// holds 262144 bytes, or 524288 samples, which last 9.45 s.
		EXPECT_EQ(rig.questions.front(), "The sample takes 293.0 KiB of sample memory (10.82 s at 55466 Hz), but the "
										 "memory holds 256 KiB.\nImport the first 9.45 s, which fit?");
		EXPECT_TRUE(boxes.messages.empty());
		if (!cut) {
			EXPECT_EQ(rig.core->getSampleADPCMRawSample(0), std::vector<uint8_t>(64, 0x33));
			EXPECT_EQ(modifiedSpy.count(), 0);
			continue;
		}
		EXPECT_EQ(rig.core->getSampleADPCMRawSample(0).size(), rig.core->getADPCMLimit());
		ASSERT_EQ(rig.notes.size(), 1u);
		EXPECT_EQ(rig.notes.front(), "long.wav: cut to the first 9.45 s.");
		EXPECT_TRUE(rig.core->assignSampleADPCMRawSamples()) << "what was kept fits the memory";
	}
}

TEST(AdpcmSampleEditorTest, AnImportedToneSoundsAtItsOwnPitchAtTheRootKey)
{
	struct Case
	{
		const char* name;
		uint32_t rate;
		double hz;
	} cases[] = {
		{ "440 Hz at 16 kHz", 16000, 440.0 },
		{ "1 kHz at 44.1 kHz", 44100, 1000.0 },
		{ "300 Hz at 8 kHz", 8000, 300.0 },
		{ "1 kHz at 96 kHz, resampled", 96000, 1000.0 },
		{ "200 Hz at 1.5 kHz, resampled", 1500, 200.0 },
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		Rig rig;
		// Set before changeConfiguration hands the settings to the core, so that the output is
		// produced at the rate the measuring helpers work with.
		rig.config->setSampleRate(facade_rig::kRate);
		rig.core->changeConfiguration(rig.config);
		rig.core->addInstrument(1, InstrumentType::ADPCM, "tone");
		rig.core->setInstrumentADPCMSample(1, 0);
		rig.load(0);
		// As many samples as the rate makes one second of tone, whatever the rate.
		rig.import(rig.writeFile("tone.wav", wavBytes(c.rate, 1, 16, sine(c.hz, c.rate, c.rate))));
		ASSERT_TRUE(rig.core->assignSampleADPCMRawSamples());

		rig.core->setCurrentInstrument(1);
		// 60 is the root key an import sets, so the tone must sound untransposed.
		rig.core->jamKeyOnForced(60, SoundSource::ADPCM, true);
		const auto r = facade_rig::playTicks(*rig.core, 40);
		const auto tone = facade_rig::window(r.left, 0.1, 0.6);
		ASSERT_GT(facade_rig::rms(tone), 100.0) << "the sample sounds";
		// One percent is well under a semitone, about six percent, so a root rate taken from a 96
		// kHz file instead of the resampled 55466 Hz would fail clearly.
		EXPECT_NEAR(facade_rig::toneFrequency(tone), c.hz, c.hz * 0.01);
	}
}

TEST(AdpcmSampleEditorTest, DrawSampleEditsTheWorkingCopyUntilTheModeEnds)
{
	Rig rig;
	ASSERT_TRUE(rig.core->storeSampleADPCMRawSample(0, std::vector<uint8_t>(8, 0x08)));  // silence
	rig.load(0);
	const auto stored = rig.core->getSampleADPCMRawSample(0);
	QWidget* view = rig.view();
	const int w = view->width();
	const int h = view->height();
	// With more columns than the 16 samples, each sample has a place of its own and the first and
	// last columns reach the first and last samples.
	ASSERT_GT(w, 16);

	rig.action("action_Draw_Sample")->trigger();
	// The top row stands for full scale, 32767, and the middle row for 0. A single move across the
	// whole width must fill in the samples between the two points.
	mouse(view, QEvent::MouseButtonPress, QPoint(0, 0), Qt::LeftButton);
	mouse(view, QEvent::MouseMove, QPoint(w - 1, h / 2), Qt::LeftButton);
	mouse(view, QEvent::MouseButtonRelease, QPoint(w - 1, h / 2), Qt::NoButton);
	const auto& drawn = rig.editor.workingSample();
	ASSERT_EQ(drawn.size(), 16u);
	EXPECT_EQ(drawn.front(), 32767);
	EXPECT_EQ(drawn.back(), 0);
	EXPECT_GT(drawn[7], drawn[8]) << "a falling line between the two points";
	EXPECT_EQ(rig.core->getSampleADPCMRawSample(0), stored) << "nothing stored while Draw Sample is on";

	// The host reloads the sample whenever it changes; while a drawing is pending, such a reload
	// must not replace it with the stored data.
	rig.load(0);
	EXPECT_EQ(rig.editor.workingSample().front(), 32767) << "a reload keeps the drawing";

	QSignalSpy assignSpy(&rig.editor, &ADPCMSampleEditor::sampleAssignRequested);
	rig.action("action_Draw_Sample")->trigger();
	EXPECT_NE(rig.core->getSampleADPCMRawSample(0), stored) << "ending the mode stores the drawing";
	EXPECT_EQ(rig.core->getSampleADPCMRawSample(0).size(), 8u);
	EXPECT_EQ(assignSpy.count(), 1);

	rig.action("actionDirec_t_Draw")->trigger();
	// Created after the mode is switched on, so it counts strokes alone.
	QSignalSpy directSpy(&rig.editor, &ADPCMSampleEditor::sampleParameterChanged);
	mouse(view, QEvent::MouseButtonPress, QPoint(0, h - 1), Qt::LeftButton);
	EXPECT_EQ(directSpy.count(), 1) << "Direct Draw stores every press";
	mouse(view, QEvent::MouseMove, QPoint(w / 2, h - 1), Qt::LeftButton);
	EXPECT_EQ(directSpy.count(), 2) << "and every move with the button held";
	mouse(view, QEvent::MouseButtonRelease, QPoint(w / 2, h - 1), Qt::NoButton);
	mouse(view, QEvent::MouseMove, QPoint(w - 1, 0), Qt::NoButton);
	EXPECT_EQ(directSpy.count(), 2) << "a move without the button only reads";
}

TEST(AdpcmSampleEditorTest, ADrawingStaysWithTheSampleItWasDrawnOn)
{
	// The samples differ in length, 16 and 64 decoded samples, so the size of the working copy
	// tells which one is shown.
	Rig rig;
	ASSERT_TRUE(rig.core->storeSampleADPCMRawSample(0, std::vector<uint8_t>(8, 0x08)));
	ASSERT_TRUE(rig.core->storeSampleADPCMRawSample(1, std::vector<uint8_t>(32, 0x08)));
	rig.load(0);
	QWidget* view = rig.view();
	rig.action("action_Draw_Sample")->trigger();
	mouse(view, QEvent::MouseButtonPress, QPoint(0, 0), Qt::LeftButton);
	mouse(view, QEvent::MouseButtonRelease, QPoint(0, 0), Qt::NoButton);

	QSignalSpy numberSpy(&rig.editor, &ADPCMSampleEditor::sampleNumberChanged);
	// Choosing another number must store the pending drawing under the old number before the
	// switch; afterwards it could land on sample 1.
	rig.child<QSpinBox>("sampleNumSpinBox")->setValue(1);
	ASSERT_EQ(numberSpy.count(), 1);
	EXPECT_NE(rig.core->getSampleADPCMRawSample(0), std::vector<uint8_t>(8, 0x08)) << "committed to sample 0";
	EXPECT_EQ(rig.core->getSampleADPCMRawSample(1), std::vector<uint8_t>(32, 0x08));
	rig.load(1);
	EXPECT_EQ(rig.editor.workingSample().size(), 64u) << "the other sample is shown, not the drawing";
	// Draw Sample stayed on across the switch, so this trigger ends it. With no stroke made on
	// sample 1, nothing may be encoded or stored.
	rig.action("action_Draw_Sample")->trigger();
	EXPECT_EQ(rig.core->getSampleADPCMRawSample(1), std::vector<uint8_t>(32, 0x08)) << "nothing drawn on 1";

	// An import replaces a drawing in progress, which is then not stored over it.
	rig.action("action_Draw_Sample")->trigger();
	mouse(view, QEvent::MouseButtonPress, QPoint(0, 0), Qt::LeftButton);
	mouse(view, QEvent::MouseButtonRelease, QPoint(0, 0), Qt::NoButton);
	const std::vector<int16_t> pcm = sine(440.0, 16000, 400);
	rig.import(rig.writeFile("tone.wav", wavBytes(16000, 1, 16, pcm)));
	const auto imported = rig.core->getSampleADPCMRawSample(1);
	// Ends the mode with a stroke made before the import. If that stroke still counted as pending,
	// the imported bytes would be overwritten here.
	rig.action("action_Draw_Sample")->trigger();
	EXPECT_EQ(rig.core->getSampleADPCMRawSample(1), imported);
}

TEST(AdpcmSampleEditorTest, ResizeReverseAndClearStoreTheWholeSample)
{
	Rig rig;
	const std::vector<int16_t> pcm = sine(440.0, 16000, 64);
	std::vector<uint8_t> bytes(32);
	codec::ymb_encode(pcm.data(), pcm.size(), bytes.data());
	ASSERT_TRUE(rig.core->storeSampleADPCMRawSample(0, bytes));
	rig.load(0);
	// Two steps leave 16 of the 64 samples in view, more than the 6 that remain after the resize,
	// so the view has to shrink and the scroll range with it.
	rig.action("actionZoom_In")->trigger();
	rig.action("actionZoom_In")->trigger();

	rig.nextLength = 6;
	rig.action("action_Resize")->trigger();
	EXPECT_EQ(rig.editor.workingSample().size(), 6u);
	EXPECT_EQ(rig.core->getSampleADPCMRawSample(0).size(), 3u);
	EXPECT_LE(rig.editor.view().viewedSampleCount(), 6) << "the view fits the shorter sample";
	EXPECT_EQ(rig.child<QScrollBar>("horizontalScrollBar")->maximum(),
			  6 - rig.editor.view().viewedSampleCount());
	// 0 is how the length prompt reports a cancel.
	rig.nextLength = 0;
	rig.action("action_Resize")->trigger();
	EXPECT_EQ(rig.core->getSampleADPCMRawSample(0).size(), 3u) << "a cancelled resize changes nothing";
	EXPECT_EQ(rig.lastMaximum, 2 * static_cast<int>(rig.core->getADPCMLimit())) << "the memory bounds the dialog";
	// Two samples share a byte, so 9 is rounded up to 10 and takes 5 bytes; rounding down would
	// lose the ninth sample.
	rig.nextLength = 9;
	rig.action("action_Resize")->trigger();
	EXPECT_EQ(rig.editor.workingSample().size(), 10u) << "an odd length keeps its last sample";
	EXPECT_EQ(rig.core->getSampleADPCMRawSample(0).size(), 5u);
	// Close to the largest int, so the limit has to hold without overflowing: the result is 524288
	// samples in 262144 bytes.
	rig.nextLength = 2147483646;
	rig.action("action_Resize")->trigger();
	EXPECT_EQ(rig.core->getSampleADPCMRawSample(0).size(), rig.core->getADPCMLimit()) << "no more than fits";
	rig.nextLength = 6;
	rig.action("action_Resize")->trigger();

	// Encoding loses detail, so the reload makes the working copy equal to what the stored bytes
	// decode to before it is taken as the reference.
	rig.load(0);
	const std::vector<int16_t> before = rig.editor.workingSample();
	rig.action("actionRe_verse")->trigger();
	// Checked without a reload, since decoding the newly encoded bytes need not give exactly these
	// values.
	EXPECT_EQ(rig.editor.workingSample(), std::vector<int16_t>(before.rbegin(), before.rend()));

	// The second round clears a sample that is already clear, and the signals are still expected
	// once each.
	for (bool usedOnly : { false, true }) {
		SCOPED_TRACE(usedOnly ? "used samples only" : "all samples");
		rig.config->setWriteOnlyUsedSamples(usedOnly);
		QSignalSpy assignSpy(&rig.editor, &ADPCMSampleEditor::sampleAssignRequested);
		QSignalSpy modifiedSpy(&rig.editor, &ADPCMSampleEditor::modified);
		rig.action("action_Clear")->trigger();
		// A cleared sample is one zero byte rather than nothing, hence the two samples in the
		// working copy.
		EXPECT_EQ(rig.core->getSampleADPCMRawSample(0), std::vector<uint8_t>(1, 0));
		EXPECT_EQ(assignSpy.count(), 1) << "a cleared sample changes length: memory is written anew";
		EXPECT_EQ(modifiedSpy.count(), 1);
		EXPECT_EQ(rig.editor.workingSample().size(), 2u);
	}
}

TEST(AdpcmSampleEditorTest, DropAcceptsExactlyOneWavFile)
{
	Rig rig;
	struct Case
	{
		const char* name;
		// The paths need not exist: acceptance depends on the number of URLs and on the suffix,
		// compared without regard to case.
		QList<QUrl> urls;
		bool accepted;
	} cases[] = {
		{ "one wav", { QUrl::fromLocalFile("/tmp/a.wav") }, true },
		{ "upper-case suffix", { QUrl::fromLocalFile("/tmp/A.WAV") }, true },
		{ "two files", { QUrl::fromLocalFile("/tmp/a.wav"), QUrl::fromLocalFile("/tmp/b.wav") }, false },
		{ "another kind", { QUrl::fromLocalFile("/tmp/a.mp3") }, false },
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		// The drag event keeps only a pointer to this object, so it must outlive the event.
		QMimeData mime;
		mime.setUrls(c.urls);
		QDragEnterEvent e(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
		QApplication::sendEvent(&rig.editor, &e);
		EXPECT_EQ(e.isAccepted(), c.accepted);
	}
}
}

namespace
{
// The delta is an angle in eighths of a degree, 120 for one notch of a common wheel; positive
// turns away from the user. The pixel delta is left null, so the angle is all the view has to go
// by.
void wheel(QWidget* w, int delta, Qt::KeyboardModifiers mods)
{
	QWheelEvent e(QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
				  Qt::NoScrollPhase, false);
	QApplication::sendEvent(w, &e);
}

TEST(AdpcmSampleEditorTest, TheWheelZoomsWithCtrlAndScrollsWithout)
{
	Rig rig;
	ASSERT_TRUE(rig.core->storeSampleADPCMRawSample(0, std::vector<uint8_t>(4096, 0x08)));
	rig.load(0);
	auto bar = rig.child<QScrollBar>("horizontalScrollBar");
	wheel(rig.view(), 119, Qt::ControlModifier);
	EXPECT_EQ(rig.editor.view().zoom(), 0) << "less than one notch does nothing";
	// Two notches are two zoom steps, each halving the view: 8192 samples become 2048, and the
	// scroll bar's range becomes the 6144 left over.
	wheel(rig.view(), 240, Qt::ControlModifier);
	EXPECT_EQ(rig.editor.view().zoom(), 2);
	EXPECT_EQ(rig.editor.view().viewedSampleCount(), 2048);
	EXPECT_EQ(bar->maximum(), 8192 - 2048);
	wheel(rig.view(), -360, Qt::NoModifier);
	EXPECT_EQ(bar->value(), 3) << "down scrolls right, one sample a notch";
	wheel(rig.view(), 120, Qt::NoModifier);
	EXPECT_EQ(bar->value(), 2);
	wheel(rig.view(), -120, Qt::ControlModifier);
	EXPECT_EQ(rig.editor.view().zoom(), 1);
	// The label counts from 1, so zoom step 1 reads x2.
	EXPECT_EQ(rig.child<QLabel>("detailLabel")->text().right(4), ", x2");
}

TEST(AdpcmSampleEditorTest, SwitchingDrawModesSendsOnlyADrawingThatEnds)
{
	Rig rig;
	ASSERT_TRUE(rig.core->storeSampleADPCMRawSample(0, std::vector<uint8_t>(8, 0x08)));
	rig.load(0);
	QWidget* view = rig.view();
	// Stays in place for the whole test, so each count below is a running total.
	QSignalSpy paramSpy(&rig.editor, &ADPCMSampleEditor::sampleParameterChanged);
	rig.action("action_Draw_Sample")->trigger();
	mouse(view, QEvent::MouseButtonPress, QPoint(0, 0), Qt::LeftButton);
	mouse(view, QEvent::MouseButtonRelease, QPoint(0, 0), Qt::NoButton);
	EXPECT_EQ(paramSpy.count(), 0);
	// The two modes exclude each other. Switching ends Draw Sample, and its pending stroke must be
	// sent then, as Direct Draw keeps nothing back.
	rig.action("actionDirec_t_Draw")->trigger();
	EXPECT_EQ(paramSpy.count(), 1) << "Direct Draw sends the drawing first";
	EXPECT_FALSE(rig.action("action_Draw_Sample")->isChecked());
	rig.action("action_Draw_Sample")->trigger();
	EXPECT_EQ(paramSpy.count(), 1) << "leaving Direct Draw sends nothing";
	EXPECT_FALSE(rig.action("actionDirec_t_Draw")->isChecked());
	rig.action("action_Draw_Sample")->trigger();
	EXPECT_EQ(paramSpy.count(), 1) << "nothing was drawn since";
}
}

namespace
{
TEST(SampleLengthDialogTest, TakesNoMoreThanTheMemoryHoldsAndAnEvenLength)
{
	// Starts at 64 samples with a maximum of 524288, which is two samples for each of the 262144
	// bytes of memory.
	SampleLengthDialog dialog(64, 524288);
	auto box = dialog.findChild<QSpinBox*>("spinBox");
	ASSERT_TRUE(box);
	box->setValue(2147483646);
	EXPECT_EQ(dialog.getLength(), 524288);
	box->setValue(9);
	EXPECT_EQ(dialog.getLength(), 10) << "an odd length keeps its last sample";
}
}
