#include "gui/module_dialogs/module_properties_dialog.h"

#include <unordered_map>
#include "core/orris_composer.h"
#include "ui_module_properties_dialog.h"

namespace
{
const std::unordered_map<SongType, const char*> SONG_TYPE_TEXT = {
	{SongType::Standard, QT_TRANSLATE_NOOP("SongType", "Standard")},
	{SongType::FM3chExpanded, QT_TRANSLATE_NOOP("SongType", "FM3ch expanded")},
};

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
	auto c = core_.lock();

	const int freq = static_cast<int>(c->getModuleTickFrequency());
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
		ui->mixerTypeComboBox->setCurrentIndex(mixer - 1);
		on_mixerTypeComboBox_currentIndexChanged(mixer - 1);
	}
	setCustomMixerLevels(c->getModuleCustomMixerFMLevel(), c->getModuleCustomMixerSSGLevel());

	ui->songTreeWidget->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
	const int songs = static_cast<int>(c->getSongCount());
	for (int n = 0; n < songs; ++n)
		insertSong(n, QString::fromStdString(c->getSongTitle(n)), c->getSongStyle(n).type, n);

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

void ModulePropertiesDialog::swapset(int upper, int lower)
{
	QTreeWidgetItem* low = ui->songTreeWidget->takeTopLevelItem(lower);
	ui->songTreeWidget->insertTopLevelItem(upper, low);
	renumberFrom(upper);
}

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
	item->setData(2, Qt::UserRole, static_cast<int>(type));
}

void ModulePropertiesDialog::on_removePushButton_clicked()
{
	QTreeWidgetItem* item = ui->songTreeWidget->currentItem();
	if (!item || ui->songTreeWidget->topLevelItemCount() < 2) return;
	const int row = ui->songTreeWidget->indexOfTopLevelItem(item);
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

void ModulePropertiesDialog::onAccepted()
{
	auto c = core_.lock();
	unsigned int freq = 0;
	if (ui->ntscRadioButton->isChecked()) freq = 60;
	else if (ui->palRadioButton->isChecked()) freq = 50;
	else freq = static_cast<unsigned int>(ui->customTickFreqSpinBox->value());
	c->setModuleTickFrequency(freq);

	if (ui->mixerGroupBox->isChecked()) {
		const int i = ui->mixerTypeComboBox->currentIndex();
		c->setModuleMixerType(static_cast<MixerType>(i + 1));
		if (i == 0) {
			c->setModuleCustomMixerFMLevel(customFMLevel_);
			c->setModuleCustomMixerSSGLevel(customSSGLevel_);
		}
	}
	else {
		c->setModuleMixerType(MixerType::UNSPECIFIED);
	}

	std::vector<int> order;
	for (int i = 0; i < ui->songTreeWidget->topLevelItemCount(); ++i) {
		const QTreeWidgetItem* item = ui->songTreeWidget->topLevelItem(i);
		const auto type = static_cast<SongType>(item->data(2, Qt::UserRole).toInt());
		const std::string title = item->text(1).toStdString();
		const int prev = item->data(0, Qt::UserRole).toInt();
		if (prev == -1) {
			const int n = static_cast<int>(c->getSongCount());
			c->addSong(type, title);
			order.push_back(n);
		}
		else {
			c->setSongTitle(prev, title);
			if (c->getSongStyle(prev).type != type) c->changeSongType(prev, type);
			order.push_back(prev);
		}
	}
	c->sortSongs(order);
}
