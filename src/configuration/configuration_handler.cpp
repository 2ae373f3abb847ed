#include "configuration/configuration_handler.h"

#include <algorithm>
#include <iterator>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QSettings>
#include <QStringList>
#include <QVariant>
#include "audio/audio_stream_rtaudio.h"
#include "configuration/color_palette.h"
#include "configuration/configuration.h"
#include "configuration/file_history.h"
#include "configuration/user_store.h"

namespace io
{
namespace
{
const QString APPLICATION = QStringLiteral("OrrisComposer");
const QString FILE_HISTORY_APPLICATION = QStringLiteral("FileHistory");

using SA = Configuration::ShortcutAction;

const std::pair<SA, const char*> SHORTCUTS_NAME_MAP[] = {
	{ SA::KeyOff, "keyOff" }, { SA::KeyCut, "keyCut" }, { SA::OctaveUp, "octaveUp" },
	{ SA::OctaveDown, "octaveDown" }, { SA::EchoBuffer, "echoBuffer" },
	{ SA::PlayAndStop, "playAndStop" }, { SA::Play, "play" }, { SA::PlayFromStart, "playFromStart" },
	{ SA::PlayPattern, "playPattern" }, { SA::PlayFromCursor, "playFromCursor" },
	{ SA::PlayFromMarker, "playFromMarker" }, { SA::PlayStep, "playStep" }, { SA::Stop, "stop" },
	// The missing "f" is part of the stored key name.
	{ SA::FocusOnPattern, "ocusOnPattern" }, { SA::FocusOnOrder, "focusOnOrder" },
	{ SA::FocusOnInstrument, "focusOnInstrument" }, { SA::ToggleEditJam, "toggleEditJam" },
	{ SA::SetMarker, "setMarker" }, { SA::PasteMix, "pasteMix" }, { SA::PasteOverwrite, "pasteOverwrite" },
	{ SA::PasteInsert, "pasteInsert" }, { SA::SelectAll, "selectAll" }, { SA::Deselect, "deselect" },
	{ SA::SelectRow, "selectRow" }, { SA::SelectColumn, "selectColumn" },
	{ SA::SelectPattern, "selectPattern" }, { SA::SelectOrder, "selectOrder" },
	{ SA::GoToStep, "goToStep" }, { SA::ToggleTrack, "toggleTrack" }, { SA::SoloTrack, "soloTrack" },
	{ SA::Interpolate, "interpolate" }, { SA::Reverse, "reverse" },
	{ SA::GoToPrevOrder, "goToPrevOrder" }, { SA::GoToNextOrder, "goToNextOrder" },
	{ SA::ToggleBookmark, "toggleBookmark" }, { SA::PrevBookmark, "prevBookmark" },
	{ SA::NextBookmark, "nextBookmark" }, { SA::DecreaseNote, "decreaseNote" },
	{ SA::IncreaseNote, "increaseNote" }, { SA::DecreaseOctave, "decreaseOctave" },
	{ SA::IncreaseOctave, "increaseOctave" }, { SA::PrevInstrument, "prevInstrument" },
	{ SA::NextInstrument, "nextInstrument" }, { SA::MaskInstrument, "maskInstrument" },
	{ SA::MaskVolume, "maskVolume" }, { SA::EditInstrument, "editInstrument" },
	{ SA::FollowMode, "followMode" }, { SA::DuplicateOrder, "duplicateOrder" },
	{ SA::ClonePatterns, "clonePatterns" }, { SA::CloneOrder, "cloneOrder" },
	{ SA::ReplaceInstrument, "replaceInstrument" }, { SA::ExpandPattern, "expandPattern" },
	{ SA::ShrinkPattern, "shrinkPattern" }, { SA::FineDecreaseValues, "fineDecreaseValues" },
	{ SA::FineIncreaseValues, "fineIncreaseValues" }, { SA::CoarseDecreaseValues, "coarseDecreaseValues" },
	// Misspelt, and kept so: it is the stored key name.
	{ SA::CoarseIncreaseValues, "coarseIncreaseValuse" },
	{ SA::ExpandEffect, "expandEffect" }, { SA::ShrinkEffect, "shrinkEffect" },
	{ SA::PrevHighlightedStep, "prevHighlightedStep" }, { SA::NextHighlightedStep, "nextHighlightedStep" },
	{ SA::IncPtnSize, "incPtnSize" }, { SA::DecPtnSize, "decPtnSize" },
	{ SA::IncEditStep, "incEditStep" }, { SA::DecEditStep, "decEditStep" },
	{ SA::DispEffectList, "dispEffectList" }, { SA::PrevSong, "prevSong" }, { SA::NextSong, "nextSong" },
	{ SA::JamVolumeUp, "jamVolumeUp" }, { SA::JamVolumeDown, "jamVolumeDown" },
};
static_assert(sizeof(SHORTCUTS_NAME_MAP) / sizeof(SHORTCUTS_NAME_MAP[0]) == Configuration::SHORTCUT_ACTION_COUNT,
			  "every shortcut action needs a stored name");

// Indexed by the note key's value; the MIDI note key has no name and is never stored.
const char* const JAM_KEY_NAME_MAP[] = {
	"lowC", "lowCS", "lowD", "lowDS", "lowE", "lowF", "lowFS", "lowG", "lowGS", "lowA", "lowAS", "lowB",
	"lowHighC", "lowHighCS", "lowHighD",
	"highC", "highCS", "highD", "highDS", "highE", "highF", "highFS", "highG", "highGS", "highA", "highAS",
	"highB", "highHighC", "highHighCS", "highHighD",
};
constexpr int JAM_KEY_NAME_COUNT = sizeof(JAM_KEY_NAME_MAP) / sizeof(JAM_KEY_NAME_MAP[0]);
static_assert(JAM_KEY_NAME_COUNT == static_cast<int>(JamKey::Midi), "every keyboard note key needs a stored name");

const char* shortcutName(SA action)
{
	for (const auto& [a, name] : SHORTCUTS_NAME_MAP) {
		if (a == action) return name;
	}
	return nullptr;
}

const char* jamKeyName(JamKey key)
{
	int i = static_cast<int>(key);
	return (0 <= i && i < JAM_KEY_NAME_COUNT) ? JAM_KEY_NAME_MAP[i] : nullptr;
}

// Ranges of the values that the program can use. The widgets that edit the settings write only
// values inside them, so a stored value outside comes from a hand-edited or damaged file: it is
// nobody's choice, and the setting keeps its current value (its default at start-up) rather than
// taking the bound, where a buffer of 1 ms or a master volume of 0 would leave the program
// stuttering or silent.
constexpr int MAX_WINDOW_EXTENT = 16777215;	// the GUI toolkit's largest widget size
constexpr int MIN_PAGE_JUMP = 1, MAX_PAGE_JUMP = 128;
constexpr int MIN_EDIT_STEP = 0, MAX_EDIT_STEP = 256;
constexpr int MIN_FRAME_RATE = 20, MAX_FRAME_RATE = 144;
constexpr int MIN_SAMPLE_RATE = 8000, MAX_SAMPLE_RATE = 249600;
constexpr int MIN_BUFFER_LENGTH = 1, MAX_BUFFER_LENGTH = 500;
constexpr int MIN_MASTER_VOLUME = 0, MAX_MASTER_VOLUME = 200;
constexpr double MIN_PART_VOLUME = -12.0, MAX_PART_VOLUME = 12.0;
constexpr int PASTE_MODE_COUNT = 3, TOOLBAR_POSITION_COUNT = 5, TOOLBAR_NUMBER_COUNT = 2;
constexpr int KEYBOARD_LAYOUT_COUNT = 4, NOTATION_SYSTEM_COUNT = 2;
constexpr int REAL_CHIP_INTERFACE_COUNT = 3, EMULATOR_COUNT = 3, RESAMPLER_COUNT = 3;

// A history array whose stored size is larger is read only up to it, so that a damaged size
// entry cannot make a load run for ever; only the newest entries are kept anyway.
constexpr int MAX_HISTORY_ELEMENTS = 1024;

// Colour-scheme files are chosen by the user from any file; a scheme is a few kilobytes.
constexpr qint64 MAX_SCHEME_FILE_SIZE = 1 << 20;
// The settings file holds some kilobytes; one far larger is not ours to read or rewrite.
constexpr qint64 MAX_USER_STORE_SIZE = 16 << 20;

// Keys of the group "General" that older versions wrote: read once, then removed from the file.
constexpr const char* LEGACY_GENERAL_KEYS[] = { "autosetInstrument", "showWaveVisual" };

// Stored values are texts of a hand-editable file. Each parser says whether the whole text is
// a value of its type, so that a damaged entry ("abc", "", "12x", "1e999") is told apart from a
// real 0 and can leave the setting alone.
std::optional<qlonglong> parseInteger(const QVariant& v)
{
	bool ok = false;
	qlonglong n = 0;
	switch (v.typeId()) {
	case QMetaType::Int:
	case QMetaType::LongLong:
	case QMetaType::UInt:
	case QMetaType::ULongLong: n = v.toLongLong(&ok); break;
	case QMetaType::QString: n = v.toString().trimmed().toLongLong(&ok, 10); break;
	default: break;
	}
	return ok ? std::optional<qlonglong>(n) : std::nullopt;
}

std::optional<double> parseDouble(const QVariant& v)
{
	bool ok = false;
	double d = 0.0;
	switch (v.typeId()) {
	case QMetaType::Double:
	case QMetaType::Float:
	case QMetaType::Int:
	case QMetaType::LongLong: d = v.toDouble(&ok); break;
	case QMetaType::QString: d = v.toString().trimmed().toDouble(&ok); break;
	default: break;
	}
	// Not a number and the infinities fit no range: they are damage, not a far value.
	return (ok && std::isfinite(d)) ? std::optional<double>(d) : std::nullopt;
}

// Written as "true" / "false"; 1 and 0 are read too, as older or hand-made files use them.
std::optional<bool> parseBool(const QVariant& v)
{
	if (v.typeId() == QMetaType::Bool) return v.toBool();
	if (v.typeId() != QMetaType::QString) return std::nullopt;
	const QString t = v.toString().trimmed();
	if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1")) return true;
	if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || t == QLatin1String("0")) return false;
	return std::nullopt;
}

std::optional<QString> parseText(const QVariant& v)
{
	if (v.typeId() == QMetaType::QString) return v.toString();
	// An unquoted text with commas (a hand-written font such as Courier,12) reads as a list.
	if (v.typeId() == QMetaType::QStringList) return v.toStringList().join(',');
	// Any other stored type (a rectangle, raw bytes) is no text of ours.
	return std::nullopt;
}

// The empty text, or one to four keys that the key-sequence parser knows, each with its
// modifiers ("Ctrl+Shift+K", "Num+*", "Ctrl+A, Ctrl+B").
bool isKeySequenceText(const QString& text)
{
	if (text.isEmpty()) return true;
	if (text.size() > Configuration::MAX_KEY_TEXT_LENGTH) return false;
	const QKeySequence seq(text, QKeySequence::NativeText);
	if (seq.isEmpty()) return false;
	for (int i = 0; i < seq.count(); ++i) {
		const Qt::Key key = seq[i].key();
		if (key == Qt::Key_unknown || key == 0) return false;
	}
	// The parser stops after four keys and drops the rest without a word: a text of four keys
	// must be the sequence's own text, so that no fifth one hides behind them.
	if (seq.count() < 4) return true;
	const auto bare = [](QString t) { return t.remove(' ').toLower(); };
	return bare(seq.toString(QKeySequence::PortableText)) == bare(text)
		   || bare(seq.toString(QKeySequence::NativeText)) == bare(text);
}

// Reads each key with the current value as default, so that a missing key, or one whose text
// is no value of the key's type, changes nothing.
class Reader
{
public:
	explicit Reader(QSettings& settings) : s_(settings) {}

	bool readBool(const QString& key, bool current) const { return parseBool(s_.value(key)).value_or(current); }

	// A number that does not fit an int is no value of this key.
	int readInt(const QString& key, int current) const
	{
		const std::optional<qlonglong> v = parseInteger(s_.value(key));
		if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max()) return current;
		return static_cast<int>(*v);
	}

	// Ranged reads keep the current value for a number outside the range.
	int readInt(const QString& key, int current, int lo, int hi) const
	{
		return readOptionalInt(key, lo, hi).value_or(current);
	}

	// The number, when the key holds one inside the range.
	std::optional<int> readOptionalInt(const QString& key, int lo, int hi) const
	{
		const std::optional<qlonglong> v = parseInteger(s_.value(key));
		return (v && lo <= *v && *v <= hi) ? std::optional<int>(static_cast<int>(*v)) : std::nullopt;
	}

	// Enumerations: a value that is no choice keeps the current one.
	int readChoice(const QString& key, int current, int count) const
	{
		int v = readInt(key, current);
		return (0 <= v && v < count) ? v : current;
	}

	// Unsigned settings are stored as their low 32 bits.
	std::size_t readSize(const QString& key, std::size_t current, int lo, int hi) const
	{
		const std::optional<qlonglong> v = parseInteger(s_.value(key));
		return (v && lo <= *v && *v <= hi) ? static_cast<std::size_t>(*v) : current;
	}

	double readDouble(const QString& key, double current, double lo, double hi) const
	{
		const std::optional<double> v = parseDouble(s_.value(key));
		return (v && lo <= *v && *v <= hi) ? *v : current;
	}

	// A text longer than any the program writes under the key is damage too.
	std::string readString(const QString& key, const std::string& current, int maxLength) const
	{
		const std::optional<QString> v = parseText(s_.value(key));
		return (v && v->size() <= maxLength) ? v->toStdString() : current;
	}

	// A key-sequence text as the key editors write it, or the empty text for none.
	std::string readKeyText(const QString& key, const std::string& current) const
	{
		const std::optional<QString> v = parseText(s_.value(key));
		return (v && isKeySequenceText(*v)) ? v->toStdString() : current;
	}

private:
	QSettings& s_;
};

void writeSize(QSettings& s, const QString& key, std::size_t value)
{
	s.setValue(key, static_cast<int>(static_cast<std::uint32_t>(value)));
}

// A list of distinct track numbers of one song (at most 19 tracks), ascending, or an empty text
// for none; anything else in the text makes it no list of ours.
std::optional<std::vector<int>> parseTrackList(const std::string& text)
{
	constexpr int MAX_TRACKS = 19;
	if (text.empty()) return std::vector<int>();
	const QStringList parts = QString::fromStdString(text).split(',');
	if (parts.size() > MAX_TRACKS) return std::nullopt;
	std::vector<int> tracks;
	for (const QString& part : parts) {
		bool ok = false;
		const int t = part.trimmed().toInt(&ok);
		if (!ok || t < 0 || t >= MAX_TRACKS) return std::nullopt;
		tracks.push_back(t);
	}
	std::sort(tracks.begin(), tracks.end());
	if (std::adjacent_find(tracks.begin(), tracks.end()) != tracks.end()) return std::nullopt;
	return tracks;
}

void writeString(QSettings& s, const QString& key, const std::string& value)
{
	s.setValue(key, QString::fromStdString(value));
}

void writeToolbar(QSettings& s, const Configuration::ToolbarConfiguration& tb, const char* position,
				  const char* number, const char* breakBefore, const char* x, const char* y)
{
	s.setValue(position, static_cast<int>(tb.getPosition()));
	s.setValue(number, tb.getNumber());
	s.setValue(breakBefore, tb.getHasBreakBefore());
	s.setValue(x, tb.getX());
	s.setValue(y, tb.getY());
}

void readToolbar(const Reader& r, Configuration::ToolbarConfiguration& tb, const char* position,
				 const char* number, const char* breakBefore, const char* x, const char* y)
{
	using Position = Configuration::ToolbarConfiguration::Position;
	tb.setPosition(static_cast<Position>(r.readChoice(position, static_cast<int>(tb.getPosition()), TOOLBAR_POSITION_COUNT)));
	tb.setNumber(r.readChoice(number, tb.getNumber(), TOOLBAR_NUMBER_COUNT));
	tb.setHasBreakBefore(r.readBool(breakBefore, tb.getHasBreakBefore()));
	tb.setX(r.readInt(x, tb.getX()));
	tb.setY(r.readInt(y, tb.getY()));
}

QString encodeTypes(const std::vector<FMEnvelopeTextType>& types)
{
	QStringList parts;
	for (FMEnvelopeTextType t : types) parts << QString::number(static_cast<int>(t));
	return parts.join(',');
}

// Every part, even an empty one, is one field; anything that is not a field is skipped.
std::vector<FMEnvelopeTextType> decodeTypes(const QString& text)
{
	std::vector<FMEnvelopeTextType> types;
	for (const QString& part : text.split(',', Qt::KeepEmptyParts)) {
		bool ok = false;
		int v = part.toInt(&ok, 10);
		if (!ok || v < 0 || v > fm_envelope_text_utils::MAX_TYPE_VALUE) v = static_cast<int>(FMEnvelopeTextType::Skip);
		types.push_back(static_cast<FMEnvelopeTextType>(v));
	}
	return types;
}

void saveInternal(QSettings& s, const Configuration& c)
{
	s.beginGroup("Internal");
	s.setValue("mainWindowWidth", c.getMainWindowWidth());
	s.setValue("mainWindowHeight", c.getMainWindowHeight());
	s.setValue("mainWindowMaximized", c.getMainWindowMaximized());
	s.setValue("mainWindowX", c.getMainWindowX());
	s.setValue("mainWindowY", c.getMainWindowY());
	s.setValue("mainWindowVerticalSplit", c.getMainWindowVerticalSplit());
	s.setValue("instrumentFMWindowWidth", c.getInstrumentFMWindowWidth());
	s.setValue("instrumentFMWindowHeight", c.getInstrumentFMWindowHeight());
	s.setValue("instrumentSSGWindowWidth", c.getInstrumentSSGWindowWidth());
	s.setValue("instrumentSSGWindowHeight", c.getInstrumentSSGWindowHeight());
	s.setValue("instrumentADPCMWindowWidth", c.getInstrumentADPCMWindowWidth());
	s.setValue("instrumentADPCMWindowHeight", c.getInstrumentADPCMWindowHeight());
	s.setValue("instrumentDrumkitWindowWidth", c.getInstrumentDrumkitWindowWidth());
	s.setValue("instrumentDrumkitWindowHeight", c.getInstrumentDrumkitWindowHeight());
	s.setValue("instrumentDrumkitWindowHorizontalSplit", c.getInstrumentDrumkitWindowHorizontalSplit());
	s.setValue("followMode", c.getFollowMode());
	writeString(s, "workingDirectory", c.getWorkingDirectory());
	s.setValue("instrumentOpenFormat", c.getInstrumentOpenFormat());
	s.setValue("bankOpenFormat", c.getBankOpenFormat());
	s.setValue("instrumentMask", c.getInstrumentMask());
	s.setValue("volumeMask", c.getVolumeMask());
	s.setValue("visibleToolbar", c.getVisibleToolbar());
	s.setValue("visibleStatusBar", c.getVisibleStatusBar());
	s.setValue("visibleWaveView", c.getVisibleWaveView());
	s.setValue("pasteMode", c.getPasteMode());
	QStringList tracks;
	for (int t : c.getLastVisibleTracks()) tracks << QString::number(t);
	s.setValue("lastVisibleTracks", tracks.join(','));
	s.setValue("lastVisibleTracksSongType", c.getLastVisibleTracksSongType());
	writeToolbar(s, c.getMainToolbarConfiguration(), "mainToolbarPosition", "mainToolbarNumber",
				 "hasBreakBeforeMainToolbar", "mainToolbarX", "mainToolbarY");
	// The lower-case "s" is part of the stored key name.
	writeToolbar(s, c.getSubToolbarConfiguration(), "subToolbarPosition", "subToolbarNumber",
				 "hasBreakBeforesubToolbar", "subToolbarX", "subToolbarY");
	s.endGroup();
}

void loadInternal(QSettings& s, Configuration& c)
{
	const Reader r(s);
	s.beginGroup("Internal");
	// The window's size and place are read as one: the window writes all four, so a file with
	// one of them missing or damaged holds no geometry of the window, and none is taken.
	const std::optional<int> width = r.readOptionalInt("mainWindowWidth", 1, MAX_WINDOW_EXTENT);
	const std::optional<int> height = r.readOptionalInt("mainWindowHeight", 1, MAX_WINDOW_EXTENT);
	const std::optional<int> x = r.readOptionalInt("mainWindowX", std::numeric_limits<int>::min(),
												   std::numeric_limits<int>::max());
	const std::optional<int> y = r.readOptionalInt("mainWindowY", std::numeric_limits<int>::min(),
												   std::numeric_limits<int>::max());
	c.setMainWindowGeometryMissing(!(width && height && x && y));
	if (!c.getMainWindowGeometryMissing()) {
		c.setMainWindowWidth(*width);
		c.setMainWindowHeight(*height);
		c.setMainWindowX(*x);
		c.setMainWindowY(*y);
	}
	c.setMainWindowMaximized(r.readBool("mainWindowMaximized", c.getMainWindowMaximized()));
	c.setMainWindowVerticalSplit(r.readInt("mainWindowVerticalSplit", c.getMainWindowVerticalSplit(), -1, MAX_WINDOW_EXTENT));
	c.setInstrumentFMWindowWidth(r.readInt("instrumentFMWindowWidth", c.getInstrumentFMWindowWidth(), 0, MAX_WINDOW_EXTENT));
	c.setInstrumentFMWindowHeight(r.readInt("instrumentFMWindowHeight", c.getInstrumentFMWindowHeight(), 0, MAX_WINDOW_EXTENT));
	c.setInstrumentSSGWindowWidth(r.readInt("instrumentSSGWindowWidth", c.getInstrumentSSGWindowWidth(), 0, MAX_WINDOW_EXTENT));
	c.setInstrumentSSGWindowHeight(r.readInt("instrumentSSGWindowHeight", c.getInstrumentSSGWindowHeight(), 0, MAX_WINDOW_EXTENT));
	c.setInstrumentADPCMWindowWidth(r.readInt("instrumentADPCMWindowWidth", c.getInstrumentADPCMWindowWidth(), 0, MAX_WINDOW_EXTENT));
	c.setInstrumentADPCMWindowHeight(r.readInt("instrumentADPCMWindowHeight", c.getInstrumentADPCMWindowHeight(), 0, MAX_WINDOW_EXTENT));
	c.setInstrumentDrumkitWindowWidth(r.readInt("instrumentDrumkitWindowWidth", c.getInstrumentDrumkitWindowWidth(), 0, MAX_WINDOW_EXTENT));
	c.setInstrumentDrumkitWindowHorizontalSplit(r.readInt("instrumentDrumkitWindowHorizontalSplit",
														  c.getInstrumentDrumkitWindowHorizontalSplit(), -1, MAX_WINDOW_EXTENT));
	c.setInstrumentDrumkitWindowHeight(r.readInt("instrumentDrumkitWindowHeight", c.getInstrumentDrumkitWindowHeight(), 0, MAX_WINDOW_EXTENT));
	c.setFollowMode(r.readBool("followMode", c.getFollowMode()));
	c.setWorkingDirectory(r.readString("workingDirectory", c.getWorkingDirectory(), Configuration::MAX_PATH_LENGTH));
	c.setInstrumentOpenFormat(r.readInt("instrumentOpenFormat", c.getInstrumentOpenFormat()));
	c.setBankOpenFormat(r.readInt("bankOpenFormat", c.getBankOpenFormat()));
	c.setInstrumentMask(r.readBool("instrumentMask", c.getInstrumentMask()));
	c.setVolumeMask(r.readBool("volumeMask", c.getVolumeMask()));
	c.setVisibleToolbar(r.readBool("visibleToolbar", c.getVisibleToolbar()));
	c.setVisibleStatusBar(r.readBool("visibleStatusBar", c.getVisibleStatusBar()));
	c.setVisibleWaveView(r.readBool("visibleWaveView", c.getVisibleWaveView()));
	c.setPasteMode(r.readChoice("pasteMode", c.getPasteMode(), PASTE_MODE_COUNT));
	// A missing key or a stored value that is no text reads as this unparsable text: no list.
	const std::string trackList = r.readString("lastVisibleTracks", "\x01", Configuration::MAX_NAME_LENGTH);
	if (const std::optional<std::vector<int>> tracks = parseTrackList(trackList)) {
		c.setLastVisibleTracks(*tracks);
	}
	c.setLastVisibleTracksSongType(r.readChoice("lastVisibleTracksSongType", c.getLastVisibleTracksSongType(), 2));
	readToolbar(r, c.getMainToolbarConfiguration(), "mainToolbarPosition", "mainToolbarNumber",
				"hasBreakBeforeMainToolbar", "mainToolbarX", "mainToolbarY");
	readToolbar(r, c.getSubToolbarConfiguration(), "subToolbarPosition", "subToolbarNumber",
				"hasBreakBeforesubToolbar", "subToolbarX", "subToolbarY");
	s.endGroup();
}

void saveGeneral(QSettings& s, const Configuration& c)
{
	s.beginGroup("General");
	s.setValue("warpCursor", c.getWarpCursor());
	s.setValue("warpAcrossOrders", c.getWarpAcrossOrders());
	s.setValue("showRowNumberInHex", c.getShowRowNumberInHex());
	s.setValue("showPreviousNextOrders", c.getShowPreviousNextOrders());
	s.setValue("backupModule", c.getBackupModule());
	s.setValue("dontSelectOnDoubleClick", c.getDontSelectOnDoubleClick());
	s.setValue("reverseFMVolumeOrder", c.getReverseFMVolumeOrder());
	s.setValue("moveCursorToRight", c.getMoveCursorToRight());
	s.setValue("retrieveChannelState", c.getRetrieveChannelState());
	s.setValue("enableTranslation", c.getEnableTranslation());
	s.setValue("showFMDetuneAsSigned", c.getShowFMDetuneAsSigned());
	s.setValue("fill00ToEffectValue", c.getFill00ToEffectValue());
	s.setValue("moveCursorByHScroll", c.getMoveCursorByHScroll());
	s.setValue("overwriteUnusedUnedited", c.getOverwriteUnusedUnedited());
	s.setValue("writeOnlyUsedSamples", c.getWriteOnlyUsedSamples());
	s.setValue("reflectInstNumChange", c.getReflectInstNumChange());
	s.setValue("fixJammingVolume", c.getFixJammingVolume());
	s.setValue("muteHiddenTracks", c.getMuteHiddenTracks());
	s.setValue("restoreTrackVisibility", c.getRestoreTrackVisibility());
	s.setValue("overflowPaste", c.getOverflowPaste());
	// Were a load's removal of them not written, they would win over these at the next start.
	for (const char* key : LEGACY_GENERAL_KEYS) s.remove(key);
	s.endGroup();
}

// Reads the group, and says whether it holds keys of older versions, which are to be removed
// from the file.
bool loadGeneral(QSettings& s, Configuration& c)
{
	const Reader r(s);
	s.beginGroup("General");
	c.setWarpCursor(r.readBool("warpCursor", c.getWarpCursor()));
	c.setWarpAcrossOrders(r.readBool("warpAcrossOrders", c.getWarpAcrossOrders()));
	c.setShowRowNumberInHex(r.readBool("showRowNumberInHex", c.getShowRowNumberInHex()));
	c.setShowPreviousNextOrders(r.readBool("showPreviousNextOrders", c.getShowPreviousNextOrders()));
	c.setBackupModule(r.readBool("backupModule", c.getBackupModule()));
	c.setDontSelectOnDoubleClick(r.readBool("dontSelectOnDoubleClick", c.getDontSelectOnDoubleClick()));
	c.setReverseFMVolumeOrder(r.readBool("reverseFMVolumeOrder", c.getReverseFMVolumeOrder()));
	c.setMoveCursorToRight(r.readBool("moveCursorToRight", c.getMoveCursorToRight()));
	c.setRetrieveChannelState(r.readBool("retrieveChannelState", c.getRetrieveChannelState()));
	c.setEnableTranslation(r.readBool("enableTranslation", c.getEnableTranslation()));
	c.setShowFMDetuneAsSigned(r.readBool("showFMDetuneAsSigned", c.getShowFMDetuneAsSigned()));
	c.setFill00ToEffectValue(r.readBool("fill00ToEffectValue", c.getFill00ToEffectValue()));
	c.setMoveCursorByHScroll(r.readBool("moveCursorByHScroll", c.getMoveCursorByHScroll()));
	c.setOverwriteUnusedUnedited(r.readBool("overwriteUnusedUnedited", c.getOverwriteUnusedUnedited()));
	c.setWriteOnlyUsedSamples(r.readBool("writeOnlyUsedSamples", c.getWriteOnlyUsedSamples()));
	c.setReflectInstNumChange(r.readBool("reflectInstNumChange", c.getReflectInstNumChange()));
	c.setFixJammingVolume(r.readBool("fixJammingVolume", c.getFixJammingVolume()));
	c.setMuteHiddenTracks(r.readBool("muteHiddenTracks", c.getMuteHiddenTracks()));
	c.setRestoreTrackVisibility(r.readBool("restoreTrackVisibility", c.getRestoreTrackVisibility()));
	c.setOverflowPaste(r.readBool("overflowPaste", c.getOverflowPaste()));
	// Keys of older versions: they win over the current keys, and are dropped once read.
	const bool legacy = std::any_of(std::begin(LEGACY_GENERAL_KEYS), std::end(LEGACY_GENERAL_KEYS),
									[&s](const char* key) { return s.contains(key); });
	if (s.contains("autosetInstrument")) {
		if (const std::optional<bool> v = parseBool(s.value("autosetInstrument"))) c.setInstrumentMask(!*v);
	}
	if (s.contains("showWaveVisual")) {
		if (const std::optional<bool> v = parseBool(s.value("showWaveVisual"))) c.setVisibleWaveView(*v);
	}
	s.endGroup();
	return legacy;
}

void saveKeys(QSettings& s, const Configuration& c)
{
	s.beginGroup("Keys");
	for (const auto& [action, text] : c.getShortcuts()) {
		// Only a value cast from outside the enumeration lacks a name; it has nothing to store.
		if (const char* name = shortcutName(action)) writeString(s, QString("shortcut_") + name, text);
	}
	s.setValue("noteEntryLayout", static_cast<int>(c.getNoteEntryLayout()));
	// A note key without a text now would keep its old one in the file.
	for (const char* name : JAM_KEY_NAME_MAP) s.remove(QString("customLayout_") + name);
	for (const auto& [text, jamKey] : c.getCustomLayoutKeys()) {
		// The MIDI note key belongs to no keyboard layout; skipping it keeps the rest of the save.
		if (const char* name = jamKeyName(jamKey)) writeString(s, QString("customLayout_") + name, text);
	}
	s.endGroup();
}

void loadKeys(QSettings& s, Configuration& c)
{
	const Reader r(s);
	s.beginGroup("Keys");

	const Configuration::ShortcutMap& current = c.getShortcuts();  // read before it is replaced
	Configuration::ShortcutMap shortcuts;
	for (const auto& [action, name] : SHORTCUTS_NAME_MAP) {
		auto it = current.find(action);
		const std::string def = (it == current.end()) ? std::string() : it->second;
		shortcuts[action] = r.readKeyText(QString("shortcut_") + name, def);
	}
	c.setShortcuts(std::move(shortcuts));

	c.setNoteEntryLayout(static_cast<Configuration::KeyboardLayout>(
		r.readChoice("noteEntryLayout", static_cast<int>(c.getNoteEntryLayout()), KEYBOARD_LAYOUT_COUNT)));

	// A note key missing from the file gets its QWERTY key.
	const auto& layouts = c.getMappingLayouts();  // read before the custom layout is set
	const auto qwertyIt = layouts.find(Configuration::KeyboardLayout::QWERTY);
	Configuration::KeyLayout custom;
	for (int i = 0; i < JAM_KEY_NAME_COUNT; ++i) {
		const auto jamKey = static_cast<JamKey>(i);
		std::string def;
		if (qwertyIt != layouts.end()) {
			auto found = std::find_if(qwertyIt->second.begin(), qwertyIt->second.end(),
									  [jamKey](const auto& entry) { return entry.second == jamKey; });
			if (found != qwertyIt->second.end()) def = found->first;
		}
		custom[r.readKeyText(QString("customLayout_") + JAM_KEY_NAME_MAP[i], def)] = jamKey;
	}
	c.setCustomLayoutKeys(custom);
	s.endGroup();
}

void saveSound(QSettings& s, const Configuration& c)
{
	s.beginGroup("Sound");
	writeString(s, "soundAPI", c.getSoundAPI());
	writeString(s, "soundDevice", c.getSoundDevice());
	s.setValue("realChipInterface", c.getRealChipInterface());
	s.setValue("emulator", c.getEmulator());
	s.setValue("sampleRate", static_cast<int>(c.getSampleRate()));
	writeSize(s, "bufferLength", c.getBufferLength());
	s.setValue("resamplerType", c.getResamplerType());
	s.setValue("immediateWriteModeEnabled", c.getImmediateWriteModeEnabled());
	s.endGroup();
}

void loadSound(QSettings& s, Configuration& c)
{
	const Reader r(s);
	s.beginGroup("Sound");
	// A back end this build lacks (or a damaged name) is no choice, and its device belongs to
	// it: both keep their current values, and the start-up tries the back ends in order. An
	// empty name is the stored form of no choice yet.
	const std::string backend = r.readString("soundAPI", c.getSoundAPI(), Configuration::MAX_NAME_LENGTH);
	const std::vector<QString> known = AudioStreamRtAudio::compiledBackends();
	if (backend.empty() || std::find(known.begin(), known.end(), QString::fromStdString(backend)) != known.end()) {
		c.setSoundAPI(backend);
		c.setSoundDevice(r.readString("soundDevice", c.getSoundDevice(), Configuration::MAX_NAME_LENGTH));
	}
	c.setRealChipInterface(r.readChoice("realChipInterface", c.getRealChipInterface(), REAL_CHIP_INTERFACE_COUNT));
	c.setEmulator(r.readChoice("emulator", c.getEmulator(), EMULATOR_COUNT));
	c.setSampleRate(static_cast<std::uint32_t>(
		r.readInt("sampleRate", static_cast<int>(c.getSampleRate()), MIN_SAMPLE_RATE, MAX_SAMPLE_RATE)));
	c.setBufferLength(r.readSize("bufferLength", c.getBufferLength(), MIN_BUFFER_LENGTH, MAX_BUFFER_LENGTH));
	c.setResamplerType(r.readChoice("resamplerType", c.getResamplerType(), RESAMPLER_COUNT));
	c.setImmediateWriteModeEnabled(r.readBool("immediateWriteModeEnabled", c.getImmediateWriteModeEnabled()));
	s.endGroup();
}

void saveFMEnvelopeTexts(QSettings& s, const Configuration& c)
{
	s.beginGroup("Input");
	const std::vector<FMEnvelopeText> texts = c.getFMEnvelopeTexts();
	// Entries of an earlier, longer list would stay behind the new size.
	s.remove("fmEnvelopeTextMap");
	s.beginWriteArray("fmEnvelopeTextMap");
	for (std::size_t i = 0; i < texts.size(); ++i) {
		s.setArrayIndex(static_cast<int>(i));
		writeString(s, "type", texts[i].name);
		s.setValue("order", encodeTypes(texts[i].types));
	}
	s.endArray();
	s.endGroup();
}

// The sets are read as one list: a list longer than the program writes, or one with a set
// that is missing, has no text for its name or fields, or is longer than the program writes,
// is damaged as a whole, and the current sets stay.
void loadFMEnvelopeTexts(QSettings& s, Configuration& c)
{
	s.beginGroup("Input");
	const int n = s.beginReadArray("fmEnvelopeTextMap");
	std::vector<FMEnvelopeText> texts;
	bool damaged = n > Configuration::MAX_FM_ENVELOPE_TEXTS;
	for (int i = 0; i < n && !damaged; ++i) {
		s.setArrayIndex(i);
		const std::optional<QString> name = parseText(s.value("type"));
		const std::optional<QString> order = parseText(s.value("order"));
		damaged = !name || !order || name->size() > Configuration::MAX_FM_ENVELOPE_TEXT_NAME_LENGTH
				  || order->count(',') >= Configuration::MAX_FM_ENVELOPE_TEXT_TYPES;
		if (!damaged) texts.push_back({ name->toStdString(), decodeTypes(*order) });
	}
	s.endArray();
	s.endGroup();
	// An empty list would leave nothing to paste with; the current sets stay then.
	if (!damaged && !texts.empty()) c.setFMEnvelopeTexts(texts);
}

struct StoredColor
{
	const char* key;
	QColor ColorPalette::* member;
};

struct StoredColorGroup
{
	const char* name;
	std::vector<StoredColor> colors;
};

const std::vector<StoredColorGroup> STORED_COLORS = {
	{ "PatternEditor", {
		{ "defaultStepText", &ColorPalette::patternEditorDefaultStepText },
		{ "defaultStepBackground", &ColorPalette::patternEditorDefaultStepBackground },
		{ "highlightedStep1Background", &ColorPalette::patternEditorHighlightedStep1Background },
		{ "highlightedStep2Background", &ColorPalette::patternEditorHighlightedStep2Background },
		{ "currentStepText", &ColorPalette::patternEditorCurrentStepText },
		{ "currentStepBackground", &ColorPalette::patternEditorCurrentStepBackground },
		{ "currentEditingStepBackground", &ColorPalette::patternEditorCurrentEditingStepBackground },
		{ "currentCellBackground", &ColorPalette::patternEditorCurrentCellBackground },
		{ "currentPlayingStepBackground", &ColorPalette::patternEditorCurrentPlayingStepBackground },
		{ "selectionBackground", &ColorPalette::patternEditorSelectionBackground },
		{ "hoveredCellBackground", &ColorPalette::patternEditorHoveredCellBackground },
		{ "defaultStepNumber", &ColorPalette::patternEditorDefaultStepNumber },
		{ "highlightedStep1Number", &ColorPalette::patternEditorHighlightedStep1Number },
		{ "highlightedStep2Number", &ColorPalette::patternEditorHighlightedStep2Number },
		{ "noteText", &ColorPalette::patternEditorNoteText },
		{ "instrumentText", &ColorPalette::patternEditorInstrumentText },
		{ "volumeText", &ColorPalette::patternEditorVolumeText },
		{ "effectText", &ColorPalette::patternEditorEffectText },
		{ "errorText", &ColorPalette::patternEditorErrorText },
		{ "headerText", &ColorPalette::patternEditorHeaderText },
		{ "headerBackground", &ColorPalette::patternEditorHeaderBackground },
		{ "mask", &ColorPalette::patternEditorMask },
		{ "border", &ColorPalette::patternEditorBorder },
		{ "headerBorder", &ColorPalette::patternEditorHeaderBorder },
		{ "mute", &ColorPalette::patternEditorMute },
		{ "unmute", &ColorPalette::patternEditorUnmute },
		{ "background", &ColorPalette::patternEditorBackground },
		{ "marker", &ColorPalette::patternEditorMarker },
		{ "unfocusedShadow", &ColorPalette::patternEditorUnfocusedShadow },
	} },
	{ "OrderList", {
		{ "defaultRowText", &ColorPalette::orderListDefaultRowText },
		{ "defaultRowBackground", &ColorPalette::orderListDefaultRowBackground },
		{ "currentRowText", &ColorPalette::orderListCurrentRowText },
		{ "currentRowBackground", &ColorPalette::orderListCurrentRowBackground },
		{ "currentEditingRowBackground", &ColorPalette::orderListCurrentEditingRowBackground },
		{ "currentCellBackground", &ColorPalette::orderListCurrentCellBackground },
		{ "currentPlayingRowBackground", &ColorPalette::orderListCurrentPlayingRowBackground },
		{ "selectionBackground", &ColorPalette::orderListSelectionBackground },
		{ "hoveredCellBackground", &ColorPalette::orderListHoveredCellBackground },
		{ "rowNumber", &ColorPalette::orderListRowNumber },
		{ "headerText", &ColorPalette::orderListHeaderText },
		{ "headerBackground", &ColorPalette::orderListHeaderBackground },
		{ "border", &ColorPalette::orderListBorder },
		{ "headerBorder", &ColorPalette::orderListHeaderBorder },
		{ "background", &ColorPalette::orderListBackground },
		{ "unfocusedShadow", &ColorPalette::orderListUnfocusedShadow },
	} },
	{ "InstrumentList", {
		{ "defaultText", &ColorPalette::instrumentListDefaultText },
		{ "background", &ColorPalette::instrumentListBackground },
		{ "selectedBackground", &ColorPalette::instrumentListSelectedBackground },
		{ "hoveredBackground", &ColorPalette::instrumentListHoveredBackground },
		{ "selectedHoveredBackground", &ColorPalette::instrumentListSelectedHoveredBackground },
	} },
	{ "Oscilloscope", {
		{ "background", &ColorPalette::oscilloscopeBackground },
		{ "foreground", &ColorPalette::oscilloscopeForeground },
	} },
};

void writePalette(QSettings& s, const ColorPalette& palette)
{
	for (const StoredColorGroup& group : STORED_COLORS) {
		s.beginGroup(group.name);
		for (const StoredColor& color : group.colors) s.setValue(color.key, (palette.*color.member).name(QColor::HexArgb));
		s.endGroup();
	}
}

// The colour a stored value names; an invalid colour for a value that names none.
QColor storedColor(const QVariant& value)
{
	return (value.typeId() == QMetaType::QColor) ? value.value<QColor>() : QColor::fromString(value.toString());
}

bool readPalette(QSettings& s, ColorPalette& palette)
{
	if (s.status() != QSettings::NoError) return false;
	for (const StoredColorGroup& group : STORED_COLORS) {
		s.beginGroup(group.name);
		for (const StoredColor& color : group.colors) {
			// A text that names no colour is treated like a missing key.
			const QVariant value = s.value(color.key);
			if (!value.isValid()) continue;
			const QColor read = storedColor(value);
			if (read.isValid()) palette.*color.member = read;
		}
		s.endGroup();
	}
	return true;
}

// A save without the colours (the one at exit) keeps those of the file, but not a value that a
// load takes for a missing key: stored, it would be written back at every exit, whatever its size.
void dropRefusedColors(QSettings& s)
{
	for (const StoredColorGroup& group : STORED_COLORS) {
		s.beginGroup(group.name);
		for (const StoredColor& color : group.colors) {
			const QVariant value = s.value(color.key);
			if (value.isValid() && !storedColor(value).isValid()) s.remove(color.key);
		}
		s.endGroup();
	}
}

// A scheme path may name anything: only a missing file or a plain file of scheme size is
// handed to the settings store (a directory, a device or a large file of another kind is not).
bool isUsableSchemePath(const QString& file)
{
	return isReadableStoreFile(file, MAX_SCHEME_FILE_SIZE);
}

// The settings store reads its whole file as it opens; one far larger than the program writes
// is not ours to read.
bool isReadable(const QString& application)
{
	return isReadableUserStore(application, MAX_USER_STORE_SIZE);
}
}

namespace
{
void writeConfiguration(QSettings& settings, const Configuration* cfg)
{
	saveInternal(settings, *cfg);
	saveGeneral(settings, *cfg);

	settings.beginGroup("Editing");
	writeSize(settings, "pageJumpLength", cfg->getPageJumpLength());
	writeSize(settings, "editableStep", cfg->getEditableStep());
	settings.setValue("keyRepetition", cfg->getKeyRepetition());
	settings.endGroup();

	settings.beginGroup("WaveView");
	settings.setValue("frameRate", cfg->getFrameRate());
	settings.endGroup();

	settings.beginGroup("NoteNames");
	settings.setValue("notationSystem", cfg->getNotationSystem());
	settings.endGroup();

	saveKeys(settings, *cfg);
	saveSound(settings, *cfg);

	settings.beginGroup("Midi");
	settings.setValue("midiEnabled", cfg->getMidiEnabled());
	writeString(settings, "midiAPI", cfg->getMidiAPI());
	writeString(settings, "inputPort", cfg->getInputPort());
	settings.endGroup();

	settings.beginGroup("Mixer");
	settings.setValue("mixerVolumeMaster", cfg->getMixerVolumeMaster());
	settings.setValue("mixerVolumeFM", cfg->getMixerVolumeFM());
	settings.setValue("mixerVolumeSSG", cfg->getMixerVolumeSSG());
	settings.endGroup();

	saveFMEnvelopeTexts(settings, *cfg);

	settings.beginGroup("Appearance");
	writeString(settings, "patternEditorHeaderFont", cfg->getPatternEditorHeaderFont());
	writeString(settings, "patternEditorRowsFont", cfg->getPatternEditorRowsFont());
	writeString(settings, "orderListHeaderFont", cfg->getOrderListHeaderFont());
	writeString(settings, "orderListRowsFont", cfg->getOrderListRowsFont());
	settings.endGroup();
}

// The reason of a save that threw: nothing of the store is known to be written.
void failedWith(QString* why)
{
	if (why) *why = QCoreApplication::translate("SettingsFile", "The settings could not be written.");
}
}

bool saveConfiguration(std::weak_ptr<Configuration> config, QString* why)
{
	try {
		std::shared_ptr<Configuration> cfg = config.lock();
		if (!cfg) return false;
		return writeUserStore(APPLICATION, MAX_USER_STORE_SIZE, [&](QSettings& s) {
			writeConfiguration(s, cfg.get());
			dropRefusedColors(s);
		}, why);
	}
	catch (...) {
		failedWith(why);
		return false;
	}
}

bool loadConfiguration(std::weak_ptr<Configuration> config)
{
	try {
		std::shared_ptr<Configuration> cfg = config.lock();
		if (!cfg || !isReadable(APPLICATION)) return false;
		QSettings settings(QSettings::IniFormat, QSettings::UserScope, ORGANIZATION_NAME, APPLICATION);
		// No file is the first launch; an unreadable one is a failed read. Either way nothing changes.
		if (!QFileInfo::exists(settings.fileName())) return false;
		if (settings.status() != QSettings::NoError) return false;
		const Reader r(settings);

		loadInternal(settings, *cfg);
		const bool legacy = loadGeneral(settings, *cfg);

		settings.beginGroup("Editing");
		cfg->setPageJumpLength(r.readSize("pageJumpLength", cfg->getPageJumpLength(), MIN_PAGE_JUMP, MAX_PAGE_JUMP));
		cfg->setEditableStep(r.readSize("editableStep", cfg->getEditableStep(), MIN_EDIT_STEP, MAX_EDIT_STEP));
		cfg->setKeyRepetition(r.readBool("keyRepetition", cfg->getKeyRepetition()));
		settings.endGroup();

		settings.beginGroup("WaveView");
		cfg->setFrameRate(r.readInt("frameRate", cfg->getFrameRate(), MIN_FRAME_RATE, MAX_FRAME_RATE));
		settings.endGroup();

		settings.beginGroup("NoteNames");
		cfg->setNotationSystem(r.readChoice("notationSystem", cfg->getNotationSystem(), NOTATION_SYSTEM_COUNT));
		settings.endGroup();

		loadKeys(settings, *cfg);
		loadSound(settings, *cfg);

		settings.beginGroup("Midi");
		cfg->setMidiEnabled(r.readBool("midiEnabled", cfg->getMidiEnabled()));
		cfg->setMidiAPI(r.readString("midiAPI", cfg->getMidiAPI(), Configuration::MAX_NAME_LENGTH));
		cfg->setInputPort(r.readString("inputPort", cfg->getInputPort(), Configuration::MAX_NAME_LENGTH));
		settings.endGroup();

		settings.beginGroup("Mixer");
		cfg->setMixerVolumeMaster(r.readInt("mixerVolumeMaster", cfg->getMixerVolumeMaster(), MIN_MASTER_VOLUME, MAX_MASTER_VOLUME));
		cfg->setMixerVolumeFM(r.readDouble("mixerVolumeFM", cfg->getMixerVolumeFM(), MIN_PART_VOLUME, MAX_PART_VOLUME));
		cfg->setMixerVolumeSSG(r.readDouble("mixerVolumeSSG", cfg->getMixerVolumeSSG(), MIN_PART_VOLUME, MAX_PART_VOLUME));
		settings.endGroup();

		loadFMEnvelopeTexts(settings, *cfg);

		settings.beginGroup("Appearance");
		cfg->setPatternEditorHeaderFont(r.readString("patternEditorHeaderFont", cfg->getPatternEditorHeaderFont(), Configuration::MAX_NAME_LENGTH));
		cfg->setPatternEditorRowsFont(r.readString("patternEditorRowsFont", cfg->getPatternEditorRowsFont(), Configuration::MAX_NAME_LENGTH));
		cfg->setOrderListHeaderFont(r.readString("orderListHeaderFont", cfg->getOrderListHeaderFont(), Configuration::MAX_NAME_LENGTH));
		cfg->setOrderListRowsFont(r.readString("orderListRowsFont", cfg->getOrderListRowsFont(), Configuration::MAX_NAME_LENGTH));
		settings.endGroup();

		// The removal of the legacy keys is a save of its own: a change made through the object
		// that read the file would stay waiting in it after a failed write. A removal that fails
		// is tried again by the next save.
		if (legacy) {
			writeUserStore(APPLICATION, MAX_USER_STORE_SIZE, [](QSettings& s) {
				s.beginGroup("General");
				for (const char* key : LEGACY_GENERAL_KEYS) s.remove(key);
				s.endGroup();
			}, nullptr);
		}
		return true;
	}
	catch (...) {
		return false;
	}
}

bool savePalette(const ColorPalette* palette, QString* why)
{
	try {
		if (!palette) return false;
		return writeUserStore(APPLICATION, MAX_USER_STORE_SIZE, [&](QSettings& s) { writePalette(s, *palette); }, why);
	}
	catch (...) {
		failedWith(why);
		return false;
	}
}

bool savePalette(const QString& file, const ColorPalette* palette, QString* why)
{
	try {
		if (!palette) return false;
		// A file far larger than a scheme is no scheme of ours to replace; the writer names
		// every other kind of file in the way.
		const QFileInfo info(file);
		if (!isUsableSchemePath(file) && info.isFile()) {
			if (why) {
				*why = QCoreApplication::translate("SettingsFile", "The file %1 is too large to be a color scheme.")
						   .arg(QDir::toNativeSeparators(file));
			}
			return false;
		}
		// Never through the settings class's own object of the file: a failed write would stay
		// pending in it and reach the next load of the scheme.
		return writeStoreFile(file, MAX_SCHEME_FILE_SIZE, [&](QSettings& s) { writePalette(s, *palette); }, why);
	}
	catch (...) {
		if (why) *why = QCoreApplication::translate("SettingsFile", "The color scheme could not be written.");
		return false;
	}
}

bool loadPalette(ColorPalette* palette)
{
	try {
		if (!palette || !isReadable(APPLICATION)) return false;
		QSettings settings(QSettings::IniFormat, QSettings::UserScope, ORGANIZATION_NAME, APPLICATION);
		return readPalette(settings, *palette);
	}
	catch (...) {
		return false;
	}
}

std::vector<QColor ColorPalette::*> storedPaletteColors()
{
	std::vector<QColor ColorPalette::*> members;
	for (const StoredColorGroup& group : STORED_COLORS) {
		for (const StoredColor& color : group.colors) members.push_back(color.member);
	}
	return members;
}

bool loadPalette(const QString& file, ColorPalette* palette)
{
	try {
		if (!palette || !isUsableSchemePath(file)) return false;
		QSettings settings(file, QSettings::IniFormat);
		return readPalette(settings, *palette);
	}
	catch (...) {
		return false;
	}
}

bool saveFileHistory(std::weak_ptr<FileHistory> history, QString* why)
{
	try {
		std::shared_ptr<FileHistory> h = history.lock();
		if (!h) return false;
		return writeUserStore(FILE_HISTORY_APPLICATION, MAX_USER_STORE_SIZE, [&](QSettings& settings) {
			// Entries of a longer list, which no load keeps, would stay beyond the new size.
			settings.remove("fileHistory");
			settings.beginWriteArray("fileHistory");
			for (std::size_t i = 0; i < h->size(); ++i) {
				settings.setArrayIndex(static_cast<int>(i));
				settings.setValue("path", h->at(i));
			}
			settings.endArray();
		}, why);
	}
	catch (...) {
		failedWith(why);
		return false;
	}
}

bool loadFileHistory(std::weak_ptr<FileHistory> history)
{
	try {
		std::shared_ptr<FileHistory> h = history.lock();
		if (!h || !isReadable(FILE_HISTORY_APPLICATION)) return false;
		QSettings settings(QSettings::IniFormat, QSettings::UserScope, ORGANIZATION_NAME, FILE_HISTORY_APPLICATION);
		if (settings.status() != QSettings::NoError) return false;
		const int n = std::min(settings.beginReadArray("fileHistory"), MAX_HISTORY_ELEMENTS);
		QStringList paths;
		for (int i = 0; i < n; ++i) {
			settings.setArrayIndex(i);
			// A path longer than a file system lets a program open names no module of ours.
			const QString path = settings.value("path").toString();
			if (path.size() <= Configuration::MAX_PATH_LENGTH) paths << path;
		}
		settings.endArray();
		// Oldest first, so that a path stored twice ends up at its newer place.
		h->clearHistory();
		for (auto it = paths.crbegin(); it != paths.crend(); ++it) h->addFile(*it);
		return true;
	}
	catch (...) {
		return false;
	}
}
}
