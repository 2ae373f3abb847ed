#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <QAction>
#include <QActionGroup>
#include <QMainWindow>
#include <QMessageBox>
#include <QShortcut>
#include <QString>
#include <QTimer>
#include <QUndoStack>
#include "chip/real_chip_interface_type.h"
#include "gui/main_window/window_rules.h"
#include "instrument/instrument_type.h"
#include "io/file_type.h"
#include "playback/jam_key.h"

class AbstractBank;
class AudioStream;
class BookmarkManagerForm;
class CommentEditDialog;
class ColorPalette;
class Configuration;
class FileHistory;
class InstrumentEditorManager;
class InstrumentSelectionDialog;
class InstrumentsManager;
class KeySignatureManagerForm;
class OrrisComposer;
class PreciseTimer;
class QLabel;
class QListWidgetItem;
class QLineEdit;
class QMessageBox;
class TextDialog;
class WheelSpinBox;
class WindowServices;
class AbstractInstrument;

namespace Ui
{
class MainWindow;
}

// The program's one top-level window. It owns the facade and everything that joins it to
// the user and the devices: the palette, the GUI undo stack, the recent files, the registry
// of open instrument editors, the audio stream and the MIDI input. Its implementation is
// split by concern over the main_window_*.cpp files.
class MainWindow : public QMainWindow
{
	Q_OBJECT

public:
	MainWindow(std::weak_ptr<Configuration> config, QString filePath, bool isFirstLaunch, QWidget* parent = nullptr);
	~MainWindow() override;

	// Read access for the flows' callers and for tests.
	std::shared_ptr<OrrisComposer> core() const { return bt_; }
	Ui::MainWindow* form() const { return ui.get(); }
	QUndoStack* undoStack() const { return comStack_.get(); }
	bool isPlaying() const { return isPlaying_; }
	QLabel* positionLabel() const { return statusPlayPos_; }
	QLabel* tempoLabel() const { return statusBpm_; }
	QLabel* instrumentLabel() const { return statusInst_; }
	WheelSpinBox* octaveSpinBox() const { return octave_; }
	WheelSpinBox* volumeSpinBox() const { return volume_; }
	WheelSpinBox* highlight1SpinBox() const { return highlight1_; }
	WheelSpinBox* highlight2SpinBox() const { return highlight2_; }
	std::shared_ptr<AudioStream> audioStream() const { return stream_; }
	QAction* shortcutAction(int shortcutAction) const;
	QShortcut* focusShortcut(int shortcutAction) const;
	std::shared_ptr<FileHistory> fileHistory() const { return fileHistory_; }

	void assignADPCMSamples();
	// An instrument editor's edit of a sample: every sample written into the chip's memory with
	// only the tick source paused, so a song that plays goes on with it. The above stops the
	// song first.
	void assignEditedADPCMSamples();
	void openModule(const QString& path);
	void funcLoadInstrument(const QString& path);
	void funcImportInstrumentsFromBank(const QString& path);
	void changeConfiguration();
	// Writes the settings, and with withColors the colours too, into the settings file. A failed
	// write says so once, with its reason, and returns false; so does a failed save of the recent
	// files at the window's close not told yet, in the same box. The program's entry calls it as
	// it ends.
	bool saveSettings(bool withColors = false);
	int findRowFromInstrumentList(int number) const;
	bool showUndoResetWarningDialog(const QString& text);

public slots:
	bool on_actionSave_triggered();
	bool on_actionSave_As_triggered();
	void onApplicationStateChanged(Qt::ApplicationState state);
	void setModifiedTrue();
	void onNewTickSignaled(int state);
	void onNewTickSignaledRealChip();
	void midiKeyEvent(uchar status, uchar key, uchar velocity);
	void midiProgramEvent(uchar status, uchar program);

	// Transport.
	void startPlaySong();
	void startPlayFromStart();
	void startPlayPattern();
	void startPlayFromCurrentStep();
	void startPlayFromMarker();
	void stopPlaySong();
	void playStep();

	void updateMenuByPattern();
	void updateMenuByPatternSelection(bool isSelected);
	void updateMenuByOrder();
	void updateMenuByOrderSelection(bool isSelected);
	void updateMenuByInstrumentList();
	void onCurrentTrackChanged();
	void updateVisuals();

	void addInstrument();
	void addDrumkit();
	void swapInstruments(int rowA, int rowB);
	void finishRenamingInstrument();

protected:
	bool eventFilter(QObject* watched, QEvent* event) override;
	void keyPressEvent(QKeyEvent* event) override;
	void keyReleaseEvent(QKeyEvent* event) override;
	void moveEvent(QMoveEvent* event) override;
	void resizeEvent(QResizeEvent* event) override;
	void closeEvent(QCloseEvent* event) override;
	void dragEnterEvent(QDragEnterEvent* event) override;
	void dropEvent(QDropEvent* event) override;
	void showEvent(QShowEvent* event) override;

private:
	std::unique_ptr<Ui::MainWindow> ui;
	std::weak_ptr<Configuration> config_;
	std::shared_ptr<WindowServices> services_;
	std::shared_ptr<ColorPalette> palette_;
	std::shared_ptr<OrrisComposer> bt_;
	std::shared_ptr<AudioStream> stream_;
	std::unique_ptr<PreciseTimer> timer_;
	std::unique_ptr<QTimer> visualTimer_;
	std::shared_ptr<QUndoStack> comStack_;
	std::shared_ptr<FileHistory> fileHistory_;
	QString historySaveFailure_;	// why the recent files were not saved at the close, until told
	std::shared_ptr<InstrumentEditorManager> instForms_;
	QListWidgetItem* renamingInstItem_;
	QLineEdit* renamingInstEdit_;
	bool isModifiedForNotCommand_;
	bool isPlaying_;
	bool hasLockedWigets_;
	bool isEditedPattern_;
	bool isEditedOrder_;
	bool isEditedInstList_;
	bool isSelectedPattern_;
	bool isSelectedOrder_;
	bool hasShownOnce_;
	bool isSavedModBefore_;
	bool firstViewUpdateRequest_;
	// Set while the window fills its own controls from the module, so their change handlers
	// write nothing back.
	bool isFillingControls_;
	std::unique_ptr<QActionGroup> pasteModeGroup_;
	WheelSpinBox* octave_;
	WheelSpinBox* volume_;
	WheelSpinBox* highlight1_;
	WheelSpinBox* highlight2_;
	QLabel* statusStyle_;
	QLabel* statusInst_;
	QLabel* statusOctave_;
	QLabel* statusIntr_;
	QLabel* statusMixer_;
	QLabel* statusBpm_;
	QLabel* statusPlayPos_;
	QAction octUpSc_;
	QAction octDownSc_;
	QShortcut focusPtnSc_;
	QShortcut focusOdrSc_;
	QShortcut focusInstSc_;
	std::unique_ptr<QShortcut> instAddSc_;
	QAction playAndStopSc_;
	QAction playStepSc_;
	QAction goPrevOdrSc_;
	QAction goNextOdrSc_;
	QAction prevInstSc_;
	QAction nextInstSc_;
	QAction incPtnSizeSc_;
	QAction decPtnSizeSc_;
	QAction incEditStepSc_;
	QAction decEditStepSc_;
	QAction prevSongSc_;
	QAction nextSongSc_;
	QAction jamVolUpSc_;
	QAction jamVolDownSc_;
	std::unique_ptr<QWidget> effListDiag_;
	std::unique_ptr<QWidget> shortcutsDiag_;
	std::unique_ptr<BookmarkManagerForm> bmManForm_;
	std::unique_ptr<CommentEditDialog> commentDiag_;
	std::unique_ptr<KeySignatureManagerForm> ksManForm_;
	std::unique_ptr<TextDialog> welcomeBox_;
	std::atomic<bool> bankJamMidiCtrl_;
	std::unique_ptr<InstrumentSelectionDialog> instSelDiag_;
	int tickEventMethod_;
	int midiKeyEventMethod_;
	int midiProgramEventMethod_;
	bool isExporting_;
	// Notices raised while the window is being built wait until it is on screen.
	bool isConstructing_;
	struct Notice
	{
		QMessageBox::Icon icon;
		QString title;
		QString text;
	};
	std::vector<Notice> pendingNotices_;

	/********** Construction (main_window.cpp) **********/
	void setupSubToolbar();
	void placeToolbars();
	void setupInstrumentListToolbar();
	void setupStatusBar();
	void setupToolWindows();
	void setupShortcutActions();
	void setupWelcomeBox();
	void setupAudioStream(bool isFirstLaunch);
	void connectEditors();
	void connectSongControls();

	/********** Messages and tick source **********/
	void showStreamFailedDialog(const QString& detail);
	void showMidiFailedDialog(const QString& detail);
	void showStreamRateWarningDialog(unsigned int rate);
	void showNotice(QMessageBox::Icon icon, const QString& title, const QString& text);
	// Sizes and places the window from the settings, inside the screen it comes back on.
	void placeOnScreen(bool isFirstLaunch);
	void showToolWindow(QWidget& form);
	// Triggers the action whose key the shortcut map let through; true when one took it.
	bool triggerMissedShortcut(QKeyEvent* event);
	void startTickSource();
	void stopTickSource();
	void stopStream();
	void startStream();
	void haltPlayback();
	// An export is under way: no live notes, no loads, no second export.
	bool exportRunning() const;

	/********** Edit and menus (main_window_edit.cpp) **********/
	window_rules::EditContext editContext() const;
	void applyMenuStates(const window_rules::MenuStates& states);
	void lockWidgets(bool isLock);
	// The module as shown is what the file holds: after New, an open or a successful save.
	void markModuleSaved();
	void updateModifiedMark();
	void freezeViews();
	void unfreezeViews();
	void setOrderListGroupMaximumWidth();
	void changeOctave(bool upFlag);
	void setShortcuts();
	void applyTrackVisibility(int song, const std::vector<int>& visible);
	// With restoreTrackVisibility on, the start module shows the tracks of the last run.
	void restoreLastTrackVisibility();
	void onPositionJumpRequested(int order, int step);
	void selectNeighbourInstrument(bool next);
	void startVisualTimer();

	/********** Refresh (main_window_refresh.cpp) **********/
	void loadModule();
	void loadSong();
	void onSongComboBoxChanged(int index);

	/********** Files (main_window_files.cpp) **********/
	bool askSaveBeforeReplacing();
	bool backupModule(const QString& path);
	bool writeModule(const QString& path);
	void changeFileHistory(const QString& path);
	void rebuildRecentFilesMenu();
	void openRecentFile(QAction* action);
	void setWindowTitle();
	QString getModuleFileBaseName() const;
	void storeWindowLayout();
	void clearClipboardOfCells();
	bool writeFileSafely(const QString& path, const QByteArray& bytes, io::FileType type);

	/********** Instruments (main_window_instruments.cpp) **********/
	void setInitialSelectedInstrument();
	void updateInstrumentListColors();
	void renameInstrument();
	void dropRenamingInstrument();
	void cloneInstrument();
	void deepCloneInstrument();
	void removeInstrument(int row);
	void openInstrumentEditor();
	void openInstrumentEditorOf(int number);
	void filterInstrumentEditorEvent(QObject* watched, QEvent* event);
	void funcAddInstrument(InstrumentType type);
	void cleanUp(const QString& question, const std::function<void()>& work);
	void loadInstrument();
	void saveInstrument();
	void importInstrumentsFromBank();
	void exportInstrumentsToBank();

	/********** Configuration and devices (main_window_config.cpp) **********/
	void setRealChipInterface(RealChipInterfaceType type);
	void setMidiConfiguration();
	void updateFonts();
	static void midiThreadReceivedEvent(double delta, const uint8_t* msg, size_t len, void* userData);

	/********** Export (main_window_export.cpp) **********/
	void exportRegisterLog(bool vgm);

private slots:
	void on_actionExit_triggered();
	void on_actionNew_triggered();
	void on_actionOpen_triggered();
	void on_actionClear_triggered();
	void on_actionWAV_triggered();
	void on_actionVGM_triggered();
	void on_actionS98_triggered();
	void on_actionConfiguration_triggered();
	void on_actionUndo_triggered();
	void on_actionRedo_triggered();
	void on_actionCut_triggered();
	void on_actionCopy_triggered();
	void on_actionPaste_triggered();
	void on_actionMix_triggered();
	void on_actionOverwrite_triggered();
	void on_action_Insert_triggered();
	void on_actionDelete_triggered();
	void on_actionAll_triggered();
	void on_actionNone_triggered();
	void on_actionRow_triggered();
	void on_actionColumn_triggered();
	void on_actionPattern_triggered();
	void on_actionOrder_triggered();
	void on_action_Go_To_triggered();
	void on_action_Toggle_Bookmark_triggered();
	void on_action_Next_Bookmark_triggered();
	void on_action_Previous_Bookmark_triggered();
	void on_action_Instrument_Mask_triggered();
	void on_action_Volume_Mask_triggered();
	void on_actionInterpolate_triggered();
	void on_actionReverse_triggered();
	void on_actionReplace_Instrument_triggered();
	void on_actionExpand_triggered();
	void on_actionShrink_triggered();
	void on_actionDecrease_Note_triggered();
	void on_actionIncrease_Note_triggered();
	void on_actionDecrease_Octave_triggered();
	void on_actionIncrease_Octave_triggered();
	void on_actionFine_Decrease_Values_triggered();
	void on_actionFine_Increase_Values_triggered();
	void on_actionCoarse_D_ecrease_Values_triggered();
	void on_actionCoarse_I_ncrease_Values_triggered();
	void on_actionInsert_Order_triggered();
	void on_actionRemove_Order_triggered();
	void on_actionDuplicate_Order_triggered();
	void on_actionClone_Patterns_triggered();
	void on_actionClone_Order_triggered();
	void on_actionMove_Order_Up_triggered();
	void on_actionMove_Order_Down_triggered();
	void on_action_Transpose_Song_triggered();
	void on_action_Swap_Tracks_triggered();
	void on_action_Hide_Tracks_triggered();
	void on_action_Estimate_Song_Length_triggered();
	void on_actionModule_Properties_triggered();
	void on_actionComments_triggered();
	void on_actionGroove_Settings_triggered();
	void on_action_Bookmark_Manager_triggered();
	void on_action_Key_Signature_Manager_triggered();
	void on_actionRemove_Unused_Instruments_triggered();
	void on_actionRemove_Unused_Patterns_triggered();
	void on_actionRemove_Duplicate_Instruments_triggered();
	void on_actionRemove_Unused_ADPCM_Samples_triggered();
	void on_actionNew_Instrument_triggered();
	void on_actionNew_Drumki_t_triggered();
	void on_actionRemove_Instrument_triggered();
	void on_actionClone_Instrument_triggered();
	void on_actionDeep_Clone_Instrument_triggered();
	void on_actionLoad_From_File_triggered();
	void on_actionSave_To_File_triggered();
	void on_actionImport_From_Bank_File_triggered();
	void on_actionExport_To_Bank_File_triggered();
	void on_actionRename_Instrument_triggered();
	void on_actionEdit_triggered();
	void on_actionPlay_triggered();
	void on_actionPlay_Pattern_triggered();
	void on_actionPlay_From_Start_triggered();
	void on_actionPlay_From_Cursor_triggered();
	void on_actionPlay_From_Marker_triggered();
	void on_actionStop_triggered();
	void on_actionEdit_Mode_triggered();
	void on_actionSet_Ro_w_Marker_triggered();
	void on_actionToggle_Track_triggered();
	void on_actionSolo_Track_triggered();
	void on_actionKill_Sound_triggered();
	void on_action_Toolbar_triggered();
	void on_action_Status_Bar_triggered();
	void on_action_Wave_View_triggered(bool visible);
	void on_actionFollow_Mode_triggered();
	void on_action_Effect_List_triggered();
	void on_actionShortcuts_triggered();
	void on_actionAbout_triggered();
	void on_action_Welcome_triggered();
	void on_instrumentList_customContextMenuRequested(const QPoint& pos);
	void on_instrumentList_itemDoubleClicked(QListWidgetItem* item);
	void on_instrumentList_itemSelectionChanged();
	void on_grooveCheckBox_stateChanged(int state);
	void on_keyRepeatCheckBox_stateChanged(int state);
};
