/*
 * Declares the bookmark window on top of PositionListForm, which supplies the song, the number
 * format and the position boxes. The public slots take requests from outside the form, the private
 * ones serve its own widgets, and both end in the same few list helpers.
 */
#pragma once

#include <memory>
#include "gui/module_dialogs/position_list_form.h"

class QListWidgetItem;
namespace Ui
{
class BookmarkManagerForm;
}

// The tool window listing the current song's bookmarks; list row i always
// shows song bookmark i. Edits go straight to the song and are not undoable.
class BookmarkManagerForm : public PositionListForm
{
	Q_OBJECT

public:
	static constexpr int MAX_BOOKMARKS = 127;

	BookmarkManagerForm(std::weak_ptr<OrrisComposer> core, bool showHex, QWidget* parent = nullptr);
	~BookmarkManagerForm() override;

public slots:
	void onCurrentSongNumberChanged();
	void onConfigurationChanged(bool showHex);
	void onBookmarkToggleRequested(int order, int step);
	void onBookmarkJumpRequested(bool toNext, int order, int step);

private slots:
	// setupUi connects these slots by their names, on_<widget>_<signal>, so renaming a slot or its
	// widget breaks the connection without a compile error.
	void on_createPushButton_clicked();
	void on_removePushButton_clicked();
	void on_clearPushButton_clicked();
	void on_upToolButton_clicked();
	void on_downToolButton_clicked();
	void on_positionPushButton_clicked();
	void on_namePushButton_clicked();
	void on_listWidget_currentRowChanged(int currentRow);
	void on_updatePushButton_clicked();
	void on_listWidget_itemDoubleClicked(QListWidgetItem* item);

private:
	std::unique_ptr<Ui::BookmarkManagerForm> ui;
	// Owned as members, so they are destroyed before the base class deletes the child widgets.
	std::unique_ptr<QShortcut> insSc_, delSc_, upSc_, downSc_;

	void initList();
	QString createText(QString name, int order, int step) const;
	void addBookmark(QString name, int order, int step, bool onlyList);
	void removeBookmark(int row);
	void sortList(bool byPosition);
};
