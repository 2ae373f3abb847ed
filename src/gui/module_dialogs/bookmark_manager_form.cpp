/*
 * Keeps a list widget and the current song's bookmarks in step, with the song in the core as the
 * master copy and the rows as text made from it. Button slots change the song and the list
 * together and then emit modified(); larger changes, such as a move or a sort, change the song
 * first and rebuild the rows through initList. Selecting a row loads its bookmark into the edit
 * fields, and a double click or a jump request emits positionJumpRequested. As a row number
 * doubles as a bookmark index, no path may change the one without the other.
 */
#include "gui/module_dialogs/bookmark_manager_form.h"

#include <algorithm>
#include <QShortcut>
#include "core/orris_composer.h"
#include "ui_bookmark_manager_form.h"

BookmarkManagerForm::BookmarkManagerForm(std::weak_ptr<OrrisComposer> core, bool showHex, QWidget* parent)
	: PositionListForm(core, showHex, parent), ui(new Ui::BookmarkManagerForm)
{
	ui->setupUi(this);
	// The widgets exist only after setupUi, and the rows need core_, song_ and format_, which come
	// from the base class.
	initList();
	attachPositionBoxes(ui->orderSpinBox, ui->stepSpinBox);
	insSc_ = makeListShortcut(ui->listWidget, Qt::Key_Insert, ui->createPushButton);
	delSc_ = makeListShortcut(ui->listWidget, Qt::Key_Delete, ui->removePushButton);
	upSc_ = makeListShortcut(ui->listWidget, QKeySequence(Qt::CTRL | Qt::Key_Up), ui->upToolButton);
	downSc_ = makeListShortcut(ui->listWidget, QKeySequence(Qt::CTRL | Qt::Key_Down), ui->downToolButton);
}

// Defined here because the unique_ptr needs the full Ui type to delete it, and the header only
// declares that type.
BookmarkManagerForm::~BookmarkManagerForm() = default;

void BookmarkManagerForm::initList()
{
	auto core = core_.lock();
	const int n = static_cast<int>(core->getBookmarkSize(song_));
	for (int i = 0; i < n; ++i) {
		const Bookmark b = core->getBookmark(song_, i);
		addBookmark(QString::fromStdString(b.name), b.order, b.step, true);
	}
}

QString BookmarkManagerForm::createText(QString name, int order, int step) const
{
	// The fallback name is for display only: the song keeps the empty name, and the row reads
	// "Bookmark (...)".
	if (name.isEmpty()) name = tr("Bookmark");
	return name + " (" + format_.pair(order, step) + ")";
}

void BookmarkManagerForm::addBookmark(QString name, int order, int step, bool onlyList)
{
	ui->listWidget->addItem(createText(name, order, step));
	// initList passes onlyList because its bookmarks come from the song; adding them again would
	// double them.
	if (!onlyList) core_.lock()->addBookmark(song_, name.toStdString(), order, step);
}

void BookmarkManagerForm::removeBookmark(int row)
{
	// The song first: taking the item moves the current row, whose handler reads the song.
	core_.lock()->removeBookmark(song_, row);
	// takeItem hands the item over to the caller, so it has to be deleted here.
	delete ui->listWidget->takeItem(row);
}

void BookmarkManagerForm::on_createPushButton_clicked()
{
	// At the limit the request is dropped silently, and modified() is not emitted.
	if (core_.lock()->getBookmarkSize(song_) >= static_cast<size_t>(MAX_BOOKMARKS)) return;
	addBookmark(ui->nameLineEdit->text(), ui->orderSpinBox->value(), ui->stepSpinBox->value(), false);
	emit modified();
}

void BookmarkManagerForm::on_updatePushButton_clicked()
{
	const int row = ui->listWidget->currentRow();
	if (row < 0) return;
	const QString name = ui->nameLineEdit->text();
	const int order = ui->orderSpinBox->value();
	const int step = ui->stepSpinBox->value();
	ui->listWidget->item(row)->setText(createText(name, order, step));
	core_.lock()->changeBookmark(song_, row, name.toStdString(), order, step);
	emit modified();
}

void BookmarkManagerForm::on_removePushButton_clicked()
{
	const int row = ui->listWidget->currentRow();
	if (row < 0) return;
	removeBookmark(row);
	emit modified();
}

void BookmarkManagerForm::on_clearPushButton_clicked()
{
	if (!ui->listWidget->count()) return;
	core_.lock()->clearBookmark(song_);
	ui->listWidget->clear();
	emit modified();
}

void BookmarkManagerForm::on_upToolButton_clicked()
{
	const int row = ui->listWidget->currentRow();
	// The first row cannot move up, and no selection (-1) stops here as well.
	if (row <= 0) return;
	core_.lock()->swapBookmarks(song_, row, row - 1);
	ui->listWidget->clear();
	initList();
	// The rebuild loses the selection, so it is put back on the moved bookmark: row 3 goes up to
	// row 2, and a repeated click moves the same one on.
	ui->listWidget->setCurrentRow(row - 1);
	emit modified();
}

void BookmarkManagerForm::on_downToolButton_clicked()
{
	const int row = ui->listWidget->currentRow();
	if (row < 0 || row >= ui->listWidget->count() - 1) return;
	core_.lock()->swapBookmarks(song_, row, row + 1);
	ui->listWidget->clear();
	initList();
	ui->listWidget->setCurrentRow(row + 1);
	emit modified();
}

void BookmarkManagerForm::sortList(bool byPosition)
{
	const QListWidgetItem* cur = ui->listWidget->currentItem();
	// The text is copied before clear() destroys the item. It then serves to find the bookmark
	// again, since sorting changes its row; among equal texts the first is selected.
	const QString remembered = cur ? cur->text() : QString();
	ui->listWidget->clear();
	auto core = core_.lock();
	if (byPosition) core->sortBookmarkByPosition(song_);
	else core->sortBookmarkByName(song_);
	initList();
	if (!remembered.isEmpty()) {
		for (int i = 0; i < ui->listWidget->count(); ++i) {
			if (ui->listWidget->item(i)->text() == remembered) {
				ui->listWidget->setCurrentRow(i);
				break;
			}
		}
	}
	emit modified();
}

void BookmarkManagerForm::on_positionPushButton_clicked() { sortList(true); }
void BookmarkManagerForm::on_namePushButton_clicked() { sortList(false); }

void BookmarkManagerForm::on_listWidget_currentRowChanged(int currentRow)
{
	// While an item is being taken out, the list reports rows the song no longer has.
	auto core = core_.lock();
	if (currentRow < 0 || static_cast<size_t>(currentRow) >= core->getBookmarkSize(song_)) return;
	const Bookmark b = core->getBookmark(song_, currentRow);
	ui->nameLineEdit->setText(QString::fromStdString(b.name));
	ui->orderSpinBox->setValue(b.order);
	// The ranges are refreshed between order and step, because a spin box clamps a value to the
	// range it has at that moment: step 40 would end as 31 if the range still stopped there.
	updatePositionRanges();
	ui->stepSpinBox->setValue(b.step);
}

void BookmarkManagerForm::on_listWidget_itemDoubleClicked(QListWidgetItem* item)
{
	const int row = ui->listWidget->row(item);
	if (row < 0) return;
	const Bookmark b = core_.lock()->getBookmark(song_, row);
	emit positionJumpRequested(b.order, b.step);
}

void BookmarkManagerForm::onCurrentSongNumberChanged()
{
	// The song number has to change before the rebuild, as initList reads the bookmarks of song_.
	song_ = core_.lock()->getCurrentSongNumber();
	ui->listWidget->clear();
	initList();
	updatePositionRanges();
}

void BookmarkManagerForm::onConfigurationChanged(bool showHex)
{
	const PositionFormat next = PositionFormat::fromHex(showHex);
	if (next.base == format_.base) return;
	// The base is switched before the rows are rewritten, because createText formats with format_.
	// Changing the texts in place keeps the selection.
	setPositionBase(showHex);
	auto core = core_.lock();
	for (int i = 0; i < ui->listWidget->count(); ++i) {
		const Bookmark b = core->getBookmark(song_, i);
		ui->listWidget->item(i)->setText(createText(QString::fromStdString(b.name), b.order, b.step));
	}
}

void BookmarkManagerForm::onBookmarkToggleRequested(int order, int step)
{
	auto core = core_.lock();
	std::vector<int> found = core->findBookmarks(song_, order, step);
	if (!found.empty()) {
		// Sorting through reverse iterators gives descending order, so a removal never shifts an
		// index still to come: for 1 and 4, row 4 goes first and 1 stays valid.
		std::sort(found.rbegin(), found.rend());
		for (int i : found) removeBookmark(i);
		emit modified();
		return;
	}
	const size_t count = core->getBookmarkSize(song_);
	if (count >= static_cast<size_t>(MAX_BOOKMARKS)) return;
	// The number is the count before adding, so the first bookmark made this way is "Bookmark 0".
	addBookmark(tr("Bookmark %1").arg(count), order, step, false);
	emit modified();
}

void BookmarkManagerForm::onBookmarkJumpRequested(bool toNext, int order, int step)
{
	auto core = core_.lock();
	if (!core->getBookmarkSize(song_)) return;
	const Bookmark b = toNext ? core->getNextBookmark(song_, order, step) : core->getPreviousBookmark(song_, order, step);
	const std::vector<int> at = core->findBookmarks(song_, b.order, b.step);
	// Several bookmarks can share a position; the topmost of them is selected.
	if (!at.empty()) ui->listWidget->setCurrentRow(*std::min_element(at.begin(), at.end()));
	emit positionJumpRequested(b.order, b.step);
}
