// Key, value and MIDI entry of the pattern grid.
#include <algorithm>
#include <stdexcept>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QShortcut>
#include <QUndoStack>
#include "configuration/configuration.h"
#include "core/orris_composer.h"
#include "gui/common/gui_utils.h"
#include "gui/pattern_editor/effect_description.h"
#include "gui/pattern_editor/pattern_editor_common_qt_command.h"
#include "gui/pattern_editor/pattern_editor_panel.h"
#include "module/effect.h"
#include "playback/jam_utils.h"

namespace
{
// 0-15 for the keys 0-9 and A-F, -1 for any other key.
int hexDigitOfKey(int key)
{
	if (Qt::Key_0 <= key && key <= Qt::Key_9) return key - Qt::Key_0;
	if (Qt::Key_A <= key && key <= Qt::Key_F) return key - Qt::Key_A + 10;
	return -1;
}

bool hasOnlyKeypadModifier(Qt::KeyboardModifiers mods)
{
	return mods == Qt::NoModifier || mods.testFlag(Qt::KeypadModifier);
}

// Indices of the configurable shortcuts in the panel's list (see the constructor).
constexpr int SC_PREV_HL = 12;
// The highlight actions take two slots each: the plain key sits at the constant's index and its
// Shift twin right after it. 12 and 13 go to the previous step, 14 and 15 to the next one.
constexpr int SC_NEXT_HL = 14;
constexpr int SC_KEY_OFF = 20;
constexpr int SC_KEY_CUT = 21;
constexpr int SC_ECHO = 22;
constexpr int SC_EXPAND_EFFECT = 25;
constexpr int SC_SHRINK_EFFECT = 26;
}

// Returns true when the panel has used the key and false when the press is left to others. The
// navigation keys in the switch come first and work in any column, while the rest is routed by the
// cursor's column.
bool PatternEditorPanel::keyPressed(QKeyEvent* event)
{
	if (!ready() || visTracks_.empty()) return false;
	const int count = trackLayout_.trackCount();
	// Column distances are counted across tracks. If the cursor is at global column 5 and the next
	// track starts at 11, Tab moves right by 6.
	const int here = trackLayout_.globalColumn(curPos_.track, curPos_.column);
	switch (event->key()) {
	case Qt::Key_Tab:
		// Tab lands on the next track's note column from anywhere in the current one. On the last
		// track, moving by -here leads back to global column 0, but only with cursor warping on.
		// The key counts as used even if nothing moved.
		if (curPos_.track < count - 1) moveCursorToRight(trackLayout_.globalColumn(curPos_.track + 1, 0) - here);
		else if (config_->getWarpCursor()) moveCursorToRight(-here);
		return true;
	// Qt reports Shift+Tab as Key_Backtab. It goes to the start of the previous track, not of the
	// current one, and with warping on it leads from the first track to the last.
	case Qt::Key_Backtab:
		if (curPos_.track > 0) moveCursorToRight(trackLayout_.globalColumn(curPos_.track - 1, 0) - here);
		else if (config_->getWarpCursor()) moveCursorToRight(trackLayout_.globalColumn(count - 1, 0) - here);
		return true;
	case Qt::Key_Backspace:
		if (isJam()) return false;
		deletePreviousStep();
		return true;
	case Qt::Key_Insert:
		if (isJam()) return false;
		insertStep();
		return true;
	case Qt::Key_Shift:
		// A held Shift may repeat its press: the anchor stays where Shift went down.
		if (shiftPressedPos_.order < 0) shiftPressedPos_ = curPos_;
		return true;
	case Qt::Key_Menu:
		showPatternContextMenu(curPos_, calculateCurrentCursorPosition() + QPoint(24, -16));
		return true;
	default:
		break;
	}

	// Held keys enter data again and again only if key repetition is configured. The navigation
	// keys above have already returned, so this setting does not hold them back.
	if (isJam() || (event->isAutoRepeat() && !config_->getKeyRepetition())) return false;
	const int col = curPos_.column;
	// Column 0 holds the note, 1 the instrument and 2 the volume. From 3 on, odd columns hold
	// effect IDs and even ones effect values, so 5 is the ID and 6 the value of the second effect.
	if (col == 0) return enterToneData(event);
	if (!hasOnlyKeypadModifier(event->modifiers())) return false;
	if (col == 1) return enterInstrumentData(event->key());
	if (col == 2) return enterVolumeData(event->key());
	if (col % 2) return enterEffectID(event->key());
	return enterEffectValue(event->key());
}

// Returns false on every path, so keyPressed reports a note key as not used even after the note
// was written.
bool PatternEditorPanel::enterToneData(QKeyEvent* event)
{
	const int octave = core_->getCurrentOctave();
	if (!hasOnlyKeypadModifier(event->modifiers())) return false;
	try {
		const JamKey key = getJamKeyFromLayoutMapping(static_cast<Qt::Key>(event->key()), config_);
		setStepKeyOn(jam_utils::makeNote(octave, key));
	}
	catch (const std::invalid_argument&) {
		// Not a note key of the layout: the press goes on to the main window.
	}
	catch (const std::out_of_range&) {
		// The configured layout does not exist: nothing to enter.
	}
	return false;
}

// Shared by the computer keyboard and MIDI input. The core edits the step first; if it refuses, no
// undo command is pushed and the cursor stays where it is. The cursor's column is not looked at
// here, so a MIDI note is written whichever column the cursor is in.
void PatternEditorPanel::setStepKeyOn(const Note& note)
{
	if (!core_->setStepNote(curSongNum_, trackNumber(curPos_.track), curPos_.order, curPos_.step, note,
							config_->getInstrumentMask(), config_->getVolumeMask())) {
		return;
	}
	pushCommand(new gui_command_impl::SetKeyOnToStepQtCommand(this));
	if (!isFollowing()) moveCursorToDown(editableStepCnt_);
}

// Moves the cursor once both digits or characters of a field are in. After the first one it must
// stay, since the second belongs to the same cell.
void PatternEditorPanel::afterEntryMove(bool completed, bool toRight)
{
	if (!completed) return;
	if (toRight) moveCursorToRight(1);
	else moveCursorToDown(editableStepCnt_);
}

// Pushes the undo command for one typed digit or character after the core has made the edit.
// digitLink_ calls the factory and tells it through merged how the new command relates to the one
// before. The lambda captures pos by reference, so it must run before this method returns.
template <typename QtCommand>
void PatternEditorPanel::pushEntry(const PatternPosition& pos)
{
	// The panel holds the undo stack only weakly. If the stack is gone, the edit stays in the core
	// without an undo entry.
	if (auto stack = comStack_.lock()) {
		digitLink_.push(*stack, core_->getLastEditEffect(), [&](bool merged) { return new QtCommand(this, pos, merged); });
	}
}

bool PatternEditorPanel::enterInstrumentData(int key)
{
	const int digit = hexDigitOfKey(key);
	if (digit < 0) return false;
	setStepInstrument(digit);
	return true;
}

// Enters one of the two hex digits of an instrument number. entryCnt_ is 0 while the first digit
// is awaited and 1 while the second is. Typing 1 and then A takes it from 0 to 1 with the cursor
// at rest, then back to 0 with a move down by editableStepCnt_.
void PatternEditorPanel::setStepInstrument(int digit)
{
	const bool second = entryCnt_ == 1;
	const int track = trackNumber(curPos_.track);
	// A copy is needed because the cursor may move below, while the undo command must name the
	// cell that was edited.
	const PatternPosition pos = curPos_;
	// A refused digit leaves entryCnt_ alone, so the next key press still fills the same digit.
	if (!core_->setStepInstrumentDigit(curSongNum_, track, pos.order, pos.step, digit, second)) return;
	pushEntry<gui_command_impl::SetInstrumentToStepQtCommand>(pos);
	emit instrumentEntered(core_->getStepInstrument(curSongNum_, track, pos.order, pos.step));
	if (!isFollowing()) {
		// The old count decides about the move, as entryCnt_ has already wrapped to 0 by then.
		const int was = entryCnt_;
		entryCnt_ = (entryCnt_ + 1) % 2;
		afterEntryMove(was == 1, false);
	}
}

bool PatternEditorPanel::enterVolumeData(int key)
{
	const int digit = hexDigitOfKey(key);
	if (digit < 0) return false;
	setStepVolume(digit);
	return true;
}

void PatternEditorPanel::setStepVolume(int digit)
{
	const bool second = entryCnt_ == 1;
	const PatternPosition pos = curPos_;
	// The core hands back the resulting volume here instead of a success flag, so each digit gets
	// an undo command. The value is kept for the signal, which is sent after the cursor may have
	// moved on.
	const int volume = core_->setStepVolumeDigit(curSongNum_, trackNumber(pos.track), pos.order, pos.step, digit, second);
	pushEntry<gui_command_impl::SetVolumeToStepQtCommand>(pos);
	if (!isFollowing()) {
		const int was = entryCnt_;
		entryCnt_ = (entryCnt_ + 1) % 2;
		afterEntryMove(was == 1, false);
	}
	emit volumeEntered(volume);
}

// Effect IDs take all letters up to Z, unlike the hex fields. The character comes from the key
// code, so it is upper case whatever the text of the event.
bool PatternEditorPanel::enterEffectID(int key)
{
	QString ch;
	if (Qt::Key_0 <= key && key <= Qt::Key_9) ch = QChar('0' + (key - Qt::Key_0));
	else if (Qt::Key_A <= key && key <= Qt::Key_Z) ch = QChar('A' + (key - Qt::Key_A));
	else return false;
	setStepEffectID(ch);
	return true;
}

void PatternEditorPanel::setStepEffectID(const QString& ch)
{
	const bool second = entryCnt_ == 1;
	const PatternPosition pos = curPos_;
	const int track = trackNumber(pos.track);
	// Turns an ID column into an effect index: column 3 gives 0, 5 gives 1 and 9 gives 3.
	const int effect = (pos.column - 3) / 2;
	if (!core_->setStepEffectIDCharacter(curSongNum_, track, pos.order, pos.step, effect, ch.toStdString(),
										 config_->getFill00ToEffectValue(), second)) {
		return;
	}
	pushEntry<gui_command_impl::SetEffectIDToStepQtCommand>(pos);
	if (!isFollowing()) {
		const int was = entryCnt_;
		entryCnt_ = (entryCnt_ + 1) % 2;
		// If configured, the cursor goes right to the value column of the same effect instead of
		// down, so that the value can be typed next.
		afterEntryMove(was == 1, config_->getMoveCursorToRight());
	}
	// Reads the ID back from pos, not from curPos_, which may already point to another cell.
	const std::string id = core_->getStepEffectID(curSongNum_, track, pos.order, pos.step, effect);
	const EffectType type = effect_utils::validateEffectId(trackAttribs_.at(static_cast<size_t>(track)).source, id);
	emit effectEntered(effect_desc::getEffectFormatAndDetailString(type));
}

bool PatternEditorPanel::enterEffectValue(int key)
{
	const int digit = hexDigitOfKey(key);
	if (digit < 0) return false;
	setStepEffectValue(digit);
	return true;
}

void PatternEditorPanel::setStepEffectValue(int digit)
{
	const bool second = entryCnt_ == 1;
	const PatternPosition pos = curPos_;
	const int track = trackNumber(pos.track);
	// Value columns lie one to the right of their IDs, hence 4 instead of 3: column 4 gives 0 and
	// 10 gives 3.
	const int effect = (pos.column - 4) / 2;
	const SoundSource src = trackAttribs_.at(static_cast<size_t>(track)).source;
	// The effect type depends on the track's sound source as well as on the ID.
	const EffectType type =
		effect_utils::validateEffectId(src, core_->getStepEffectID(curSongNum_, track, pos.order, pos.step, effect));
	const bool reversed = config_->getReverseFMVolumeOrder();
	// With the reversed FM volume order the core must know how the typed digit is meant. Volume
	// delay needs this on FM tracks only, so the source is tested too; brightness is decided by
	// its type alone.
	EffectDisplayControl ctrl = EffectDisplayControl::Unset;
	if (type == EffectType::VolumeDelay && src == SoundSource::FM && reversed) ctrl = EffectDisplayControl::ReverseFMVolumeDelay;
	else if (type == EffectType::Brightness && reversed) ctrl = EffectDisplayControl::ReverseFMBrightness;
	if (!core_->setStepEffectValueDigit(curSongNum_, track, pos.order, pos.step, effect, digit, ctrl, second)) return;
	pushEntry<gui_command_impl::SetEffectValueToStepQtCommand>(pos);
	if (!isFollowing()) {
		const int was = entryCnt_;
		entryCnt_ = (entryCnt_ + 1) % 2;
		afterEntryMove(was == 1, config_->getMoveCursorToRight());
	}
}

void PatternEditorPanel::insertStep()
{
	if (!core_->insertStep(curSongNum_, trackNumber(curPos_.track), curPos_.order, curPos_.step)) return;
	pushCommand(new gui_command_impl::InsertStepQtCommand(this));
}

// Does nothing on step 0, so it does not reach into the order before. On success the cursor goes
// up by one row, whatever editableStepCnt_ is.
void PatternEditorPanel::deletePreviousStep()
{
	if (curPos_.step <= 0) return;
	if (!core_->deletePreviousStep(curSongNum_, trackNumber(curPos_.track), curPos_.order, curPos_.step)) return;
	pushCommand(new gui_command_impl::DeletePreviousStepQtCommand(this));
	if (!isFollowing()) moveCursorToDown(-1);
}

// Shortcuts do not pass through keyPressed, so its checks for readiness, jam mode and the note
// column are made again here.
void PatternEditorPanel::onKeyOffShortcut()
{
	if (!ready() || isJam() || curPos_.column != 0) return;
	if (!core_->setStepKeyOff(curSongNum_, trackNumber(curPos_.track), curPos_.order, curPos_.step)) return;
	pushCommand(new gui_command_impl::SetKeyOffToStepQtCommand(this));
	if (!isFollowing()) moveCursorToDown(editableStepCnt_);
}

void PatternEditorPanel::onKeyCutShortcut()
{
	if (!ready() || isJam() || curPos_.column != 0) return;
	if (!core_->setStepKeyCut(curSongNum_, trackNumber(curPos_.track), curPos_.order, curPos_.step)) return;
	pushCommand(new gui_command_impl::SetKeyCutToStepQtCommand(this));
	if (!isFollowing()) moveCursorToDown(editableStepCnt_);
}

void PatternEditorPanel::onEchoBufferShortcut()
{
	if (!ready() || isJam() || curPos_.column != 0) return;
	// The current octave picks the echo buffer, limited to 0 to 3: octave 2 gives buffer 2 and
	// octave 6 gives buffer 3.
	const int buffer = std::clamp(core_->getCurrentOctave(), 0, 3);
	if (!core_->setEchoBufferAccess(curSongNum_, trackNumber(curPos_.track), curPos_.order, curPos_.step, buffer)) return;
	pushCommand(new gui_command_impl::SetEchoBufferAccessQtCommand(this));
	if (!isFollowing()) moveCursorToDown(editableStepCnt_);
}

// Callback for the MIDI input. The panel argument is cast back unchecked, so it must be a
// PatternEditorPanel pointer that is still alive when an event arrives.
void PatternEditorPanel::midiThreadReceivedEvent(double stamp, const unsigned char* bytes, size_t size, void* panel)
{
	(void)stamp;
	if (size != 3 || !bytes || !panel) return;
	// Lets through note-off (0x80 to 0x8F) and note-on (0x90 to 0x9F) on all 16 channels.
	if (bytes[0] < 0x80 || bytes[0] > 0x9F) return;
	auto* self = static_cast<PatternEditorPanel*>(panel);
	// Runs on the MIDI thread: hand the note to the GUI thread.
	const QMetaMethod method = self->metaObject()->method(self->midiKeyEventMethod_);
	// A queued call copies its arguments, so the bytes buffer need not outlive this callback.
	method.invoke(self, Qt::QueuedConnection, Q_ARG(uchar, bytes[0]), Q_ARG(uchar, bytes[1]), Q_ARG(uchar, bytes[2]));
}

void PatternEditorPanel::midiKeyEvent(uchar status, uchar key, uchar velocity)
{
	// The low four bits of the status are the channel and are masked off, so 0x83 counts as
	// note-off like 0x80. By MIDI convention a note-on with velocity 0 is a release as well, and
	// releases write nothing.
	if (!ready() || isJam() || (status & 0xF0) == 0x80 || velocity == 0) return;
	// The note number is shifted down by one octave: MIDI key 60 becomes note 48.
	setStepKeyOn(Note(static_cast<int>(key) - 12));
}

void PatternEditorPanel::onPlayStepPressed()
{
	if (!ready()) return;
	moveCursorToDown(1);
}

// Applies the configured key texts to existing shortcut objects, so shortcuts_ must be filled
// before this runs.
void PatternEditorPanel::onShortcutUpdated()
{
	const auto map = config_->getShortcuts();
	// An action without an entry in the map gets an empty text instead of failing.
	const auto text = [&map](Configuration::ShortcutAction action) {
		const auto it = map.find(action);
		return it == map.end() ? std::string() : it->second;
	};
	// An empty text stays empty, as the prefix alone would name no key.
	const auto withShift = [](const std::string& t) { return t.empty() ? t : "Shift+" + t; };
	using SA = Configuration::ShortcutAction;
	shortcuts_[SC_PREV_HL]->setKey(gui_utils::strToKeySeq(text(SA::PrevHighlightedStep)));
	shortcuts_[SC_PREV_HL + 1]->setKey(gui_utils::strToKeySeq(withShift(text(SA::PrevHighlightedStep))));
	shortcuts_[SC_NEXT_HL]->setKey(gui_utils::strToKeySeq(text(SA::NextHighlightedStep)));
	shortcuts_[SC_NEXT_HL + 1]->setKey(gui_utils::strToKeySeq(withShift(text(SA::NextHighlightedStep))));
	shortcuts_[SC_KEY_OFF]->setKey(gui_utils::strToKeySeq(text(SA::KeyOff)));
	shortcuts_[SC_KEY_CUT]->setKey(gui_utils::strToKeySeq(text(SA::KeyCut)));
	shortcuts_[SC_ECHO]->setKey(gui_utils::strToKeySeq(text(SA::EchoBuffer)));
	shortcuts_[SC_EXPAND_EFFECT]->setKey(gui_utils::strToKeySeq(text(SA::ExpandEffect)));
	shortcuts_[SC_SHRINK_EFFECT]->setKey(gui_utils::strToKeySeq(text(SA::ShrinkEffect)));
}
