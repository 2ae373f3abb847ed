/*
 * Loads the module's tick frequency, mixer and songs into widgets, lets the user edit them there,
 * and writes the outcome back on acceptance. choice() turns the widgets into one plain value,
 * which changesModule, removedWorkNotice and onAccepted all work from, so the checks judge what
 * would be written. Each song row remembers the number its song has in the module, or -1 if it was
 * inserted here, while column 0 shows its present position. Both checks compare with the module as
 * it stands, so they belong before onAccepted.
 */
#include "gui/module_dialogs/module_properties_dialog.h"

#include <unordered_map>
#include "core/orris_composer.h"
#include "gui/common/gui_utils.h"
#include "gui/module_dialogs/removed_tracks_notice.h"
#include "ui_module_properties_dialog.h"

namespace
{
// QT_TRANSLATE_NOOP only marks the literals for the translation tools and leaves them unchanged.
// at() throws for a type without an entry, so a new song type needs one here as well as a place in
// the constructor's type list.
const std::unordered_map<SongType, const char*> SONG_TYPE_TEXT = {
	{SongType::Standard, QT_TRANSLATE_NOOP("SongType", "Standard")},
	{SongType::FM3chExpanded, QT_TRANSLATE_NOOP("SongType", "FM3ch expanded")},
};

// Shows the sign and one decimal, so -3.46 reads -3.5dB. The members keep the full value, and that
// is what gets compared and written.
QString levelText(double db)
{
	return QString::asprintf("%+.1fdB", db);
}
}

ModulePropertiesDialog::ModulePropertiesDialog(std::weak_ptr<OrrisComposer> core, double configFMLevel,
											   double configSSGLevel, QWidget* parent)
	: QDialog(parent),
	  ui(new Ui::ModulePropertiesDialog),
	  core_(core),
	  customFMLevel_(0),
	  customSSGLevel_(0),
	  configFMLevel_(configFMLevel),
	  configSSGLevel_(configSSGLevel)
{
	ui->setupUi(this);
	setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
	// The form's size, or more where the fonts in use need it to show everything; on a screen
	// too short for that, the body scrolls.
	resize(size().expandedTo(sizeHint()));
	auto c = core_.lock();

	const int freq = static_cast<int>(c->getModuleTickFrequency());
	// Filled for 50 and 60 too, so switching to the custom choice starts from the module's
	// frequency.
	ui->customTickFreqSpinBox->setValue(freq);
	if (freq == 50) ui->palRadioButton->setChecked(true);
	else if (freq == 60) ui->ntscRadioButton->setChecked(true);
	else ui->customTickFreqRadioButton->setChecked(true);

	const int mixer = static_cast<int>(c->getModuleMixerType());
	if (mixer == 0) {
		ui->mixerGroupBox->setChecked(false);
	}
	else {
		ui->mixerGroupBox->setChecked(true);
		// Type 0 is the unchecked group box, so the combo box starts at type 1: type 3 sits at
		// index 2, and choice() adds the 1 back.
		ui->mixerTypeComboBox->setCurrentIndex(mixer - 1);
		// Called directly because setCurrentIndex raises no signal when the index is already
		// current, as it can be for index 0.
		on_mixerTypeComboBox_currentIndexChanged(mixer - 1);
	}
	setCustomMixerLevels(c->getModuleCustomMixerFMLevel(), c->getModuleCustomMixerSSGLevel());

	ui->songTreeWidget->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
	const int songs = static_cast<int>(c->getSongCount());
	for (int n = 0; n < songs; ++n)
		insertSong(n, QString::fromStdString(c->getSongTitle(n)), c->getSongStyle(n).type, n);

	// The types are listed by hand because an unordered_map has no dependable order.
	for (SongType type : {SongType::Standard, SongType::FM3chExpanded})
		ui->sngTypeComboBox->addItem(QCoreApplication::translate("SongType", SONG_TYPE_TEXT.at(type)),
									 static_cast<int>(type));
}

ModulePropertiesDialog::~ModulePropertiesDialog() = default;

void ModulePropertiesDialog::setCustomMixerLevels(double fm, double ssg)
{
	customFMLevel_ = fm;
	customSSGLevel_ = ssg;
	ui->customMixerFMLevelLabel->setText(levelText(fm));
	ui->customMixerSSGLevelLabel->setText(levelText(ssg));
}

// Rewrites only the displayed position. The module's song number under UserRole in the same column
// must stay, as onAccepted finds the song by it.
void ModulePropertiesDialog::renumberFrom(int row)
{
	for (int i = row; i < ui->songTreeWidget->topLevelItemCount(); ++i)
		ui->songTreeWidget->topLevelItem(i)->setText(0, QString::number(i));
}

void ModulePropertiesDialog::insertSong(int row, QString title, SongType type, int prevNum)
{
	auto item = new QTreeWidgetItem();
	item->setText(0, QString::number(row));
	item->setData(0, Qt::UserRole, prevNum);
	item->setText(1, title);
	item->setText(2, SONG_TYPE_TEXT.at(type));
	item->setData(2, Qt::UserRole, static_cast<int>(type));
	ui->songTreeWidget->insertTopLevelItem(row, item);
	renumberFrom(row + 1);
	checkButtonsEnabled();
}

// Moves the lower row to the upper place, which is a swap only for neighbours, as both callers
// pass. With rows 0 and 3 it would shift 1 and 2 down as well. Taking an item out can move the
// selection, so the callers select the moved song afterwards.
void ModulePropertiesDialog::swapset(int upper, int lower)
{
	QTreeWidgetItem* low = ui->songTreeWidget->takeTopLevelItem(lower);
	ui->songTreeWidget->insertTopLevelItem(upper, low);
	renumberFrom(upper);
}

// Up and Down stay enabled on the first and last rows, where their slots simply return. Insert
// depends on the song count alone and works without a selection.
void ModulePropertiesDialog::checkButtonsEnabled()
{
	const bool on = ui->songTreeWidget->currentItem() && ui->songTreeWidget->topLevelItemCount() > 1;
	ui->upToolButton->setEnabled(on);
	ui->downToolButton->setEnabled(on);
	ui->removePushButton->setEnabled(on);
	ui->insertPushButton->setEnabled(ui->songTreeWidget->topLevelItemCount() < MAX_SONGS);
}

void ModulePropertiesDialog::on_mixerTypeComboBox_currentIndexChanged(int index)
{
	ui->mixerCustomGroupBox->setEnabled(index == 0);
}

void ModulePropertiesDialog::on_customMixerSetPushButton_clicked()
{
	// Takes over the configured levels given to the constructor; until then the module's own
	// levels are shown and kept.
	setCustomMixerLevels(configFMLevel_, configSSGLevel_);
}

void ModulePropertiesDialog::on_songTreeWidget_itemSelectionChanged()
{
	if (QTreeWidgetItem* item = ui->songTreeWidget->currentItem()) {
		ui->sngTitleLineEdit->setText(item->text(1));
		const int idx = ui->sngTypeComboBox->findData(item->data(2, Qt::UserRole));
		if (idx >= 0) ui->sngTypeComboBox->setCurrentIndex(idx);
	}
	checkButtonsEnabled();
}

void ModulePropertiesDialog::on_insertPushButton_clicked()
{
	if (ui->songTreeWidget->topLevelItemCount() >= MAX_SONGS) return;
	QTreeWidgetItem* cur = ui->songTreeWidget->currentItem();
	// The new song goes in front of the selected one, or to the end when none is selected.
	const int row = cur ? ui->songTreeWidget->indexOfTopLevelItem(cur) : ui->songTreeWidget->topLevelItemCount();
	const auto type = static_cast<SongType>(ui->sngTypeComboBox->currentData().toInt());
	insertSong(row, ui->sngTitleLineEdit->text(), type, -1);
	ui->songTreeWidget->setCurrentItem(ui->songTreeWidget->topLevelItem(row));
}

void ModulePropertiesDialog::on_updateButton_clicked()
{
	QTreeWidgetItem* item = ui->songTreeWidget->currentItem();
	if (!item) return;
	const auto type = static_cast<SongType>(ui->sngTypeComboBox->currentData().toInt());
	item->setText(1, ui->sngTitleLineEdit->text());
	item->setText(2, SONG_TYPE_TEXT.at(type));
	// The remembered song number is left alone, so accepting edits the existing song instead of
	// adding one.
	item->setData(2, Qt::UserRole, static_cast<int>(type));
}

void ModulePropertiesDialog::on_removePushButton_clicked()
{
	QTreeWidgetItem* item = ui->songTreeWidget->currentItem();
	// The last song cannot be removed.
	if (!item || ui->songTreeWidget->topLevelItemCount() < 2) return;
	const int row = ui->songTreeWidget->indexOfTopLevelItem(item);
	// takeTopLevelItem hands the item over, so it is deleted here. Its song number then no longer
	// appears in the order given to sortSongs.
	delete ui->songTreeWidget->takeTopLevelItem(row);
	renumberFrom(row);
	checkButtonsEnabled();
}

void ModulePropertiesDialog::on_upToolButton_clicked()
{
	QTreeWidgetItem* item = ui->songTreeWidget->currentItem();
	if (!item) return;
	const int row = ui->songTreeWidget->indexOfTopLevelItem(item);
	if (row <= 0) return;
	swapset(row - 1, row);
	ui->songTreeWidget->setCurrentItem(ui->songTreeWidget->topLevelItem(row - 1));
}

void ModulePropertiesDialog::on_downToolButton_clicked()
{
	QTreeWidgetItem* item = ui->songTreeWidget->currentItem();
	if (!item) return;
	const int row = ui->songTreeWidget->indexOfTopLevelItem(item);
	if (row >= ui->songTreeWidget->topLevelItemCount() - 1) return;
	swapset(row, row + 1);
	ui->songTreeWidget->setCurrentItem(ui->songTreeWidget->topLevelItem(row + 1));
}

ModulePropertiesDialog::Choice ModulePropertiesDialog::choice() const
{
	Choice c{};
	if (ui->ntscRadioButton->isChecked()) c.tickFrequency = 60;
	else if (ui->palRadioButton->isChecked()) c.tickFrequency = 50;
	else c.tickFrequency = static_cast<unsigned int>(ui->customTickFreqSpinBox->value());

	if (ui->mixerGroupBox->isChecked()) {
		const int i = ui->mixerTypeComboBox->currentIndex();
		c.mixer = static_cast<MixerType>(i + 1);
		// Index 0 is the custom mixer, the one choice whose levels are written. With the group box
		// unchecked this stays false from the zeroed Choice.
		c.writesLevels = i == 0;
	}
	else {
		c.mixer = MixerType::UNSPECIFIED;
	}

	for (int i = 0; i < ui->songTreeWidget->topLevelItemCount(); ++i) {
		const QTreeWidgetItem* item = ui->songTreeWidget->topLevelItem(i);
		c.songs.push_back({ item->data(0, Qt::UserRole).toInt(), item->text(1).toStdString(),
							static_cast<SongType>(item->data(2, Qt::UserRole).toInt()) });
	}
	return c;
}

bool ModulePropertiesDialog::changesModule() const
{
	auto core = core_.lock();
	const Choice c = choice();
	if (c.tickFrequency != core->getModuleTickFrequency() || c.mixer != core->getModuleMixerType()) return true;
	// Exact comparison works because the levels are only copied, never calculated, so untouched
	// ones stay equal.
	if (c.writesLevels && (customFMLevel_ != core->getModuleCustomMixerFMLevel()
						   || customSSGLevel_ != core->getModuleCustomMixerSSGLevel())) {
		return true;
	}
	// Checked before the loop, which then asks the module only for songs it has.
	if (c.songs.size() != core->getSongCount()) return true;
	for (size_t n = 0; n < c.songs.size(); ++n) {
		const SongRow& row = c.songs[n];
		const int num = static_cast<int>(n);
		// The song number reveals moves and replacements: if song 1 of three is removed and a new
		// one inserted in its place, the count still matches, but row 1 holds -1.
		if (row.prevNum != num || row.title != core->getSongTitle(num) || row.type != core->getSongStyle(num).type) {
			return true;
		}
	}
	return false;
}

QString ModulePropertiesDialog::removedWorkNotice() const
{
	auto core = core_.lock();
	const Choice c = choice();
	std::vector<removed_tracks_notice::SongTracks> removed;
	for (size_t n = 0; n < c.songs.size(); ++n) {
		const SongRow& row = c.songs[n];
		// Inserted songs have no earlier tracks to lose.
		if (row.prevNum == -1) continue;
		const SongType from = core->getSongStyle(row.prevNum).type;
		if (from == row.type) continue;
		// Songs are numbered by their new row, while the track names below use the old type, to
		// which the lost tracks belong.
		removed_tracks_notice::SongTracks song{ static_cast<int>(n), {} };
		for (const TrackAttribute& a : core->getTracksLosingWorkOnTypeChange(row.prevNum, row.type))
			song.tracks << gui_utils::getTrackName(from, a.source, a.channelInSource);
		removed.push_back(song);
	}
	return removed_tracks_notice::text(removed);
}

// Meant to run once per dialog: the rows keep their old song numbers, and inserted rows stay at
// -1, so a second run would add those songs again.
void ModulePropertiesDialog::onAccepted()
{
	auto core = core_.lock();
	const Choice c = choice();
	core->setModuleTickFrequency(c.tickFrequency);
	core->setModuleMixerType(c.mixer);
	if (c.writesLevels) {
		core->setModuleCustomMixerFMLevel(customFMLevel_);
		core->setModuleCustomMixerSSGLevel(customSSGLevel_);
	}

	std::vector<int> order;
	for (const SongRow& row : c.songs) {
		if (row.prevNum == -1) {
			// The count before adding is the number the new song gets at the end, so the numbers
			// remembered by the other rows stay valid during the loop.
			const int n = static_cast<int>(core->getSongCount());
			core->addSong(row.type, row.title);
			order.push_back(n);
		}
		else {
			core->setSongTitle(row.prevNum, row.title);
			// Skipped for an unchanged type, since a type change can cost tracks.
			if (core->getSongStyle(row.prevNum).type != row.type) core->changeSongType(row.prevNum, row.type);
			order.push_back(row.prevNum);
		}
	}
	// Sorting comes last because it changes what the numbers refer to. If song 1 of 0, 1, 2 was
	// removed and a new one put before song 2, the new song becomes 3 and the order is 0, 3, 2.
	core->sortSongs(order);
}
