// The facade's access to the module and its songs: texts, grooves, bookmarks, key
// signatures, tracks, orders and the cells of patterns.
#include "core/orris_composer.h"

#include <stdexcept>
#include "instrument/instruments_manager.h"
#include "module/module.h"
#include "playback/opna_controller.h"
#include "playback/playback.h"
#include "playback/song_length_calculator.h"
#include "playback/tick_counter.h"

/********** Module and songs **********/

void OrrisComposer::setModulePath(const std::string& path) { const DocumentLock lock(docMutex_); mod_->setFilePath(path); }
// Getters like this one return by value, so what the caller gets does not change when the module
// is edited later.
std::string OrrisComposer::getModulePath() const { return mod_->getFilePath(); }
// The setters of module texts hold docMutex_ for the whole call and write straight to the module.
// They do not go through comMan_, which the pattern edits use, so no command object is made for
// them.
void OrrisComposer::setModuleTitle(const std::string& title) { const DocumentLock lock(docMutex_); mod_->setTitle(title); }
std::string OrrisComposer::getModuleTitle() const { return mod_->getTitle(); }
void OrrisComposer::setModuleAuthor(const std::string& author) { const DocumentLock lock(docMutex_); mod_->setAuthor(author); }
std::string OrrisComposer::getModuleAuthor() const { return mod_->getAuthor(); }
void OrrisComposer::setModuleCopyright(const std::string& copyright) { const DocumentLock lock(docMutex_); mod_->setCopyright(copyright); }
std::string OrrisComposer::getModuleCopyright() const { return mod_->getCopyright(); }
void OrrisComposer::setModuleComment(const std::string& comment) { const DocumentLock lock(docMutex_); mod_->setComment(comment); }
std::string OrrisComposer::getModuleComment() const { return mod_->getComment(); }

bool OrrisComposer::setModuleTickFrequency(unsigned int freq)
{
	// The module file holds what the properties dialog sets; a file of more would not open.
	if (freq < Module::MIN_TICK_FREQUENCY || freq > Module::MAX_TICK_FREQUENCY) return false;
	// The range test above needs nothing but the argument and a constant, so the lock is taken
	// only once there is something to change.
	const DocumentLock lock(docMutex_);
	mod_->setTickFrequency(freq);
	// The tick counter keeps its own rate for playback, so it has to follow the module. Both are
	// set under one lock, so another holder of docMutex_ cannot see the two disagree.
	tickCounter_->setInterruptRate(freq);
	return true;
}

unsigned int OrrisComposer::getModuleTickFrequency() const { return mod_->getTickFrequency(); }
bool OrrisComposer::setModuleStepHighlight1Distance(size_t dist)
{
	// The distance is unsigned, so zero and the upper limit are the whole test; a negative number
	// converted on the way in becomes huge and is refused as well. A refused distance leaves the
	// module as it was.
	if (dist == 0 || dist > Module::MAX_STEP_HIGHLIGHT) return false;
	const DocumentLock lock(docMutex_);
	mod_->setStepHighlight1Distance(dist);
	return true;
}

size_t OrrisComposer::getModuleStepHighlight1Distance() const { return mod_->getStepHighlight1Distance(); }
bool OrrisComposer::setModuleStepHighlight2Distance(size_t dist)
{
	if (dist == 0 || dist > Module::MAX_STEP_HIGHLIGHT) return false;
	const DocumentLock lock(docMutex_);
	mod_->setStepHighlight2Distance(dist);
	return true;
}

size_t OrrisComposer::getModuleStepHighlight2Distance() const { return mod_->getStepHighlight2Distance(); }
void OrrisComposer::setModuleMixerType(MixerType type) { const DocumentLock lock(docMutex_); mod_->setMixerType(type); }
MixerType OrrisComposer::getModuleMixerType() const { return mod_->getMixerType(); }
void OrrisComposer::setModuleCustomMixerFMLevel(double level) { const DocumentLock lock(docMutex_); mod_->setCustomMixerFMLevel(level); }
double OrrisComposer::getModuleCustomMixerFMLevel() const { return mod_->getCustomMixerFMLevel(); }
void OrrisComposer::setModuleCustomMixerSSGLevel(double level) { const DocumentLock lock(docMutex_); mod_->setCustomMixerSSGLevel(level); }
double OrrisComposer::getModuleCustomMixerSSGLevel() const { return mod_->getCustomMixerSSGLevel(); }

size_t OrrisComposer::getGrooveCount() const { return mod_->getGrooveCount(); }
bool OrrisComposer::setGroove(int num, const std::vector<int>& seq)
{
	const DocumentLock lock(docMutex_);
	// The module decides whether the number and the sequence are acceptable. When it refuses, the
	// tick counter is left alone too.
	if (!mod_->setGroove(num, seq)) return false;
	// The edited groove may be the one the current song uses, so the counter is handed its groove
	// again. This is done whichever number was edited, which spares a comparison here.
	refreshStreamGroove();
	return true;
}
bool OrrisComposer::setGrooves(const std::vector<std::vector<int>>& seqs)
{
	const DocumentLock lock(docMutex_);
	// The whole list is replaced in one call under one lock, so another holder of docMutex_ does
	// not find a half-changed set of grooves.
	if (!mod_->setGrooves(seqs)) return false;
	refreshStreamGroove();
	return true;
}

// Takes no lock of its own: both callers, setGroove and setGrooves, already hold docMutex_ and
// call it after the module has accepted the change.
void OrrisComposer::refreshStreamGroove()
{
	// Goes from the current song to its groove number and from there to the sequence in the
	// module. If the song has groove 2, the counter gets sequence 2. Whether the counter works by
	// groove or by tempo is a separate state, set in toggleTempoOrGrooveInSong.
	tickCounter_->setGroove(mod_->getGroove(mod_->getSong(curSong_).getGroove()));
}
std::vector<int> OrrisComposer::getGroove(int num) const { return mod_->getGroove(num); }

void OrrisComposer::clearUnusedPatterns() { const DocumentLock lock(docMutex_); mod_->clearUnusedPatterns(); }

std::unordered_map<int, int> OrrisComposer::replaceDuplicateInstrumentsInPatterns()
{
	const DocumentLock lock(docMutex_);
	// The instrument manager finds the duplicates and the module applies the result to the
	// patterns. Both steps share one lock, so that the instruments cannot be changed by another
	// holder between finding and replacing. The caller receives the same map that was applied.
	std::unordered_map<int, int> map = instMan_->getDuplicateInstrumentMap();
	mod_->replaceDuplicateInstrumentsInPatterns(map);
	return map;
}

// The samples belong to the instrument manager and not to the module, yet they are guarded by the
// same docMutex_.
void OrrisComposer::clearUnusedADPCMSamples() { const DocumentLock lock(docMutex_); instMan_->clearUnusedSamplesADPCM(); }

void OrrisComposer::setSongTitle(int songNum, const std::string& title) { const DocumentLock lock(docMutex_); mod_->getSong(songNum).setTitle(title); }
std::string OrrisComposer::getSongTitle(int songNum) const { return mod_->getSong(songNum).getTitle(); }

void OrrisComposer::setSongTempo(int songNum, int tempo)
{
	const DocumentLock lock(docMutex_);
	mod_->getSong(songNum).setTempo(tempo);
	// Each song stores its own tempo, while the tick counter holds only that of the current song.
	// With curSong_ at 0, setting the tempo of song 3 changes the module and leaves the counter as
	// it is. Speed, groove and the tempo or groove switch follow the same rule.
	if (songNum == curSong_) tickCounter_->setTempo(tempo);
}

int OrrisComposer::getSongTempo(int songNum) const { return mod_->getSong(songNum).getTempo(); }

void OrrisComposer::setSongSpeed(int songNum, int speed)
{
	const DocumentLock lock(docMutex_);
	mod_->getSong(songNum).setSpeed(speed);
	if (songNum == curSong_) tickCounter_->setSpeed(speed);
}

int OrrisComposer::getSongSpeed(int songNum) const { return mod_->getSong(songNum).getSpeed(); }

bool OrrisComposer::setSongGroove(int songNum, int groove)
{
	const DocumentLock lock(docMutex_);
	// The groove must be within the limit for songs and must also exist in the module. The first
	// bound is inclusive and the second is not: with 4 grooves, number 3 passes and 4 is refused.
	// The count is part of the document, so it is read under the lock that also covers the
	// assignment.
	if (groove < 0 || groove > Module::MAX_SONG_GROOVE || static_cast<size_t>(groove) >= mod_->getGrooveCount()) {
		return false;
	}
	mod_->getSong(songNum).setGroove(groove);
	if (songNum == curSong_) tickCounter_->setGroove(mod_->getGroove(groove));
	return true;
}

int OrrisComposer::getSongGroove(int songNum) const { return mod_->getSong(songNum).getGroove(); }

void OrrisComposer::toggleTempoOrGrooveInSong(int songNum, bool isUsedTempo)
{
	const DocumentLock lock(docMutex_);
	mod_->getSong(songNum).toggleTempoOrGroove(isUsedTempo);
	// The flag speaks of tempo but the counter's state speaks of groove, so the sense is turned
	// round: true switches the groove off.
	if (songNum == curSong_) tickCounter_->setGrooveState(isUsedTempo ? GrooveState::Off : GrooveState::On);
}

bool OrrisComposer::isUsedTempoInSong(int songNum) const { return mod_->getSong(songNum).isUsedTempo(); }
SongStyle OrrisComposer::getSongStyle(int songNum) const { return mod_->getSong(songNum).getStyle(); }
void OrrisComposer::changeSongType(int songNum, SongType type) { const DocumentLock lock(docMutex_); mod_->getSong(songNum).changeType(type); }
std::vector<TrackAttribute> OrrisComposer::getTracksLosingWorkOnTypeChange(int songNum, SongType type) const
{
	// This query locks although it changes nothing, so the song stays the same while its tracks
	// are examined.
	const DocumentLock lock(docMutex_);
	return mod_->getSong(songNum).getTracksLosingWorkOnTypeChange(type);
}
size_t OrrisComposer::getSongCount() const { return mod_->getSongCount(); }
bool OrrisComposer::addSong(SongType songType, const std::string& title) { const DocumentLock lock(docMutex_); return mod_->addSong(songType, title); }
bool OrrisComposer::sortSongs(const std::vector<int>& numbers)
{
	// A module keeps one song at least and no more than its file holds.
	if (numbers.empty() || numbers.size() > Module::MAX_SONGS) return false;
	const DocumentLock lock(docMutex_);
	mod_->sortSongs(numbers);
	return true;
}

void OrrisComposer::transposeSong(int songNum, int seminotes, const std::vector<int>& excludeInsts)
{
	const DocumentLock lock(docMutex_);
	mod_->getSong(songNum).transpose(seminotes, excludeInsts);
}

void OrrisComposer::swapTracks(int songNum, int track1, int track2) { const DocumentLock lock(docMutex_); mod_->getSong(songNum).swapTracks(track1, track2); }

double OrrisComposer::estimateSongLength(int songNum) const
{
	// The calculator is built anew for each call and works on the module as it stands, so no
	// stored length has to be refreshed after an edit.
	return SongLengthCalculator(*mod_, songNum).approximateLengthBySecond();
}

size_t OrrisComposer::getTotalStepCount(int songNum, size_t loopCnt) const
{
	uint64_t intro = 0;
	uint64_t loop = 0;
	SongLengthCalculator(*mod_, songNum).totalStepCount(intro, loop);
	// The intro counts once and the loop as often as asked. An intro of 64 steps and a loop of 192
	// played twice give 64 + 2 * 192 = 448; a loopCnt of 0 leaves the intro alone.
	return static_cast<size_t>(intro + loopCnt * loop);
}

bool OrrisComposer::setDefaultPatternSize(int songNum, size_t size)
{
	if (size < 1 || size > Pattern::MAX_SIZE) return false;
	const DocumentLock lock(docMutex_);
	mod_->getSong(songNum).setDefaultPatternSize(size);
	// Comes after the song has its new size, since the play position is checked against that size.
	// The cast to int cannot lose anything as long as Pattern::MAX_SIZE fits an int, because
	// larger sizes were refused above.
	playback_->checkPlayPosition(static_cast<int>(size));
	return true;
}

size_t OrrisComposer::getDefaultPatternSize(int songNum) const { return mod_->getSong(songNum).getDefaultPatternSize(); }

namespace
{
// Marks name a step of the song: the file keeps them only there.
bool isInsideSong(const Song& song, int order, int step)
{
	// Both numbers count from zero, and the step is measured by the song's default pattern size,
	// not by the pattern at that order. With 3 orders and a default size of 64, order 2 step 63 is
	// inside, while order 3 or step 64 is not.
	return order >= 0 && static_cast<size_t>(order) < song.getOrderSize() && step >= 0
		   && static_cast<size_t>(step) < song.getDefaultPatternSize();
}
}

bool OrrisComposer::addBookmark(int songNum, const std::string& name, int order, int step)
{
	const DocumentLock lock(docMutex_);
	Song& song = mod_->getSong(songNum);
	// The test runs under the same lock as the addition, so the song cannot shrink in between
	// through another holder of docMutex_.
	if (!isInsideSong(song, order, step)) return false;
	// The song answers with a number, and a negative one means that no bookmark was added.
	return song.addBookmark(name, order, step) >= 0;
}

bool OrrisComposer::changeBookmark(int songNum, int i, const std::string& name, int order, int step)
{
	const DocumentLock lock(docMutex_);
	Song& song = mod_->getSong(songNum);
	// A changed bookmark has to pass the same test as a new one; otherwise an edit could move it
	// to a place where addBookmark would have refused it.
	if (!isInsideSong(song, order, step)) return false;
	song.changeBookmark(i, name, order, step);
	return true;
}

void OrrisComposer::removeBookmark(int songNum, int i) { const DocumentLock lock(docMutex_); mod_->getSong(songNum).removeBookmark(i); }
void OrrisComposer::clearBookmark(int songNum) { const DocumentLock lock(docMutex_); mod_->getSong(songNum).clearBookmark(); }
void OrrisComposer::swapBookmarks(int songNum, int a, int b) { const DocumentLock lock(docMutex_); mod_->getSong(songNum).swapBookmarks(a, b); }
void OrrisComposer::sortBookmarkByPosition(int songNum) { const DocumentLock lock(docMutex_); mod_->getSong(songNum).sortBookmarkByPosition(); }
void OrrisComposer::sortBookmarkByName(int songNum) { const DocumentLock lock(docMutex_); mod_->getSong(songNum).sortBookmarkByName(); }
Bookmark OrrisComposer::getBookmark(int songNum, int i) const { return mod_->getSong(songNum).getBookmark(i); }
size_t OrrisComposer::getBookmarkSize(int songNum) const { return mod_->getSong(songNum).getBookmarkSize(); }

std::vector<int> OrrisComposer::findBookmarks(int songNum, int order, int step) const
{
	return mod_->getSong(songNum).findBookmarks(order, step);
}

Bookmark OrrisComposer::getPreviousBookmark(int songNum, int order, int step) const
{
	return mod_->getSong(songNum).getPreviousBookmark(order, step);
}

Bookmark OrrisComposer::getNextBookmark(int songNum, int order, int step) const
{
	return mod_->getSong(songNum).getNextBookmark(order, step);
}

bool OrrisComposer::addKeySignature(int songNum, KeySignature::Type type, int order, int step)
{
	const DocumentLock lock(docMutex_);
	Song& song = mod_->getSong(songNum);
	// The type is compared as an integer because an enum variable can hold a number that none of
	// its names has. Valid types run from 0 to TYPE_COUNT - 1.
	if (!isInsideSong(song, order, step) || static_cast<int>(type) < 0 || static_cast<int>(type) >= KeySignature::TYPE_COUNT) {
		return false;
	}
	return song.addKeySignature(type, order, step);
}

bool OrrisComposer::changeKeySignature(int songNum, int i, KeySignature::Type type, int order, int step)
{
	const DocumentLock lock(docMutex_);
	Song& song = mod_->getSong(songNum);
	if (!isInsideSong(song, order, step) || static_cast<int>(type) < 0 || static_cast<int>(type) >= KeySignature::TYPE_COUNT) {
		return false;
	}
	// Unlike the addition, the song gives no answer here, so true means only that position and
	// type passed the test above.
	song.changeKeySignature(i, type, order, step);
	return true;
}

void OrrisComposer::removeKeySignature(int songNum, int i) { const DocumentLock lock(docMutex_); mod_->getSong(songNum).removeKeySignature(i); }
void OrrisComposer::clearKeySignature(int songNum) { const DocumentLock lock(docMutex_); mod_->getSong(songNum).clearKeySignature(); }
KeySignature OrrisComposer::getKeySignature(int songNum, int i) const { return mod_->getSong(songNum).getKeySignature(i); }
size_t OrrisComposer::getKeySignatureSize(int songNum) const { return mod_->getSong(songNum).getKeySignatureSize(); }

KeySignature::Type OrrisComposer::searchKeySignatureAt(int songNum, int order, int step) const
{
	return mod_->getSong(songNum).searchKeySignatureAt(order, step);
}

void OrrisComposer::setEffectDisplayWidth(int songNum, int trackNum, size_t w)
{
	const DocumentLock lock(docMutex_);
	// Display settings are stored in the song's track, so they are part of the document and take
	// its lock, just as visibility does below.
	mod_->getSong(songNum).getTrack(trackNum).setEffectDisplayWidth(w);
}

size_t OrrisComposer::getEffectDisplayWidth(int songNum, int trackNum) const
{
	return mod_->getSong(songNum).getTrack(trackNum).getEffectDisplayWidth();
}

void OrrisComposer::setTrackVisibility(int songNum, int trackNum, bool visibility)
{
	const DocumentLock lock(docMutex_);
	mod_->getSong(songNum).getTrack(trackNum).setVisibility(visibility);
}

bool OrrisComposer::isVisibleTrack(int songNum, int trackNum) const
{
	return mod_->getSong(songNum).getTrack(trackNum).isVisible();
}

std::vector<OrderInfo> OrrisComposer::getOrderData(int songNum, int orderNum) const
{
	return mod_->getSong(songNum).getOrderData(orderNum);
}

size_t OrrisComposer::getOrderSize(int songNum) const { return mod_->getSong(songNum).getOrderSize(); }
bool OrrisComposer::canAddNewOrder(int songNum) const { return mod_->getSong(songNum).canAddNewOrder(); }

// This size can differ from the default pattern size. Block pastes are clipped to the size at the
// order, while bookmarks and key signatures are measured by the default.
size_t OrrisComposer::getPatternSizeFromOrderNumber(int songNum, int orderNum) const
{
	return mod_->getSong(songNum).getPatternSizeFromOrderNumber(orderNum);
}

namespace
{
// The order number does not name a pattern itself: the track looks up which pattern it has at that
// order. Two orders of a track that share a pattern therefore give the same step. The result
// refers into the module, so the callers below read one field from it at once and do not keep it.
const Step& stepOf(const Module& mod, int songNum, int trackNum, int orderNum, int stepNum)
{
	return mod.getSong(songNum).getTrack(trackNum).getPatternFromOrderNumber(orderNum).getStep(stepNum);
}
}

int OrrisComposer::getStepNoteNumber(int songNum, int trackNum, int orderNum, int stepNum) const
{
	return stepOf(*mod_, songNum, trackNum, orderNum, stepNum).getNoteNumber();
}

int OrrisComposer::getStepInstrument(int songNum, int trackNum, int orderNum, int stepNum) const
{
	return stepOf(*mod_, songNum, trackNum, orderNum, stepNum).getInstrumentNumber();
}

int OrrisComposer::getStepVolume(int songNum, int trackNum, int orderNum, int stepNum) const
{
	return stepOf(*mod_, songNum, trackNum, orderNum, stepNum).getVolume();
}

std::string OrrisComposer::getStepEffectID(int songNum, int trackNum, int orderNum, int stepNum, int n) const
{
	// A step has four effect columns, numbered 0 to 3. The column is tested before the song is
	// looked up, so a wrong one throws std::out_of_range whatever the other arguments are.
	if (n < 0 || n > 3) throw std::out_of_range("Invalid effect column");
	return stepOf(*mod_, songNum, trackNum, orderNum, stepNum).getEffectID(n);
}

int OrrisComposer::getStepEffectValue(int songNum, int trackNum, int orderNum, int stepNum, int n) const
{
	if (n < 0 || n > 3) throw std::out_of_range("Invalid effect column");
	return stepOf(*mod_, songNum, trackNum, orderNum, stepNum).getEffectValue(n);
}

void OrrisComposer::getOutputHistory(int16_t* history)
{
	// The caller supplies the buffer. The request goes to the sound controller and does not touch
	// the module, so docMutex_ plays no part.
	opnaCtrl_->getOutputHistory(history);
}
