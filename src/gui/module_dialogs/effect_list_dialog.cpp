/*
 * Builds a read-through table of effects, one row each: the format in column 0, a tick per sound
 * source in columns 1 to 4 and the description in column 5. The constructor adds the rows in the
 * order they are shown, and addRow fills each one. The window is widened only after the last row,
 * because the width is measured from the finished contents.
 */
#include "gui/module_dialogs/effect_list_dialog.h"

#include <algorithm>
#include <QHeaderView>
#include <QLayout>
#include <QScrollBar>
#include "gui/pattern_editor/effect_description.h"
#include "ui_effect_list_dialog.h"

EffectListDialog::EffectListDialog(QWidget* parent) : QDialog(parent), ui(new Ui::EffectListDialog)
{
	ui->setupUi(this);
	setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
	ui->tableWidget->setColumnWidth(0, 50);

	using S = SoundSource;
	using E = EffectType;
	// These sets name the sources an effect is ticked for; the less common combinations are
	// written out in their rows.
	const std::unordered_set<S> noRhythm = {S::FM, S::SSG, S::ADPCM};
	const std::unordered_set<S> all = {S::FM, S::SSG, S::RHYTHM, S::ADPCM};
	const std::unordered_set<S> fm = {S::FM};
	const std::unordered_set<S> ssg = {S::SSG};
	addRow(E::Arpeggio, noRhythm);
	addRow(E::PortamentoUp, noRhythm);
	addRow(E::PortamentoDown, noRhythm);
	addRow(E::TonePortamento, noRhythm);
	addRow(E::Vibrato, noRhythm);
	addRow(E::Tremolo, noRhythm);
	addRow(E::Pan, {S::FM, S::RHYTHM, S::ADPCM});
	addRow(E::VolumeSlide, noRhythm);
	addRow(E::PositionJump, all);
	addRow(E::SongEnd, all);
	addRow(E::PatternBreak, all);
	addRow(E::SpeedTempoChange, all);
	addRow(E::NoteDelay, all);
	addRow(E::AutoEnvelope, ssg);
	addRow(E::HardEnvHighPeriod, ssg);
	addRow(E::HardEnvLowPeriod, ssg);
	addRow(E::Retrigger, all);
	addRow(E::Groove, all);
	addRow(E::Detune, noRhythm);
	addRow(E::NoteSlideUp, noRhythm);
	addRow(E::NoteSlideDown, noRhythm);
	addRow(E::NoteRelease, all);
	addRow(E::TransposeDelay, noRhythm);
	addRow(E::ToneNoiseMix, ssg);
	addRow(E::MasterVolume, {S::RHYTHM});
	addRow(E::NoisePitch, ssg);
	addRow(E::RegisterAddress0, all);
	addRow(E::RegisterAddress1, all);
	addRow(E::RegisterValue, all);
	addRow(E::ARControl, fm);
	addRow(E::Brightness, fm);
	addRow(E::DRControl, fm);
	addRow(E::ExtendedVolumeSlide, noRhythm);
	addRow(E::NoteCut, all);
	addRow(E::FBControl, fm);
	addRow(E::FineDetune, noRhythm);
	addRow(E::VolumeDelay, all);
	addRow(E::MLControl, fm);
	addRow(E::RRControl, fm);
	addRow(E::TLControl, fm);

	// Wide enough for the longest description: the last column stretches into what is left,
	// so the dialog, not the column, has to make room.
	QTableWidget* table = ui->tableWidget;
	int columns = 0;
	// Sums every column but the last, whose own need is measured separately below.
	for (int c = 0; c < table->columnCount() - 1; ++c) columns += table->columnWidth(c);
	QHeaderView* header = table->horizontalHeader();
	// A stretched section takes its width from the space left over, so stretching is off while the
	// description is measured and comes back on afterwards.
	header->setStretchLastSection(false);
	table->resizeColumnToContents(5);
	const int description = table->columnWidth(5);
	header->setStretchLastSection(true);
	const QMargins margins = layout()->contentsMargins();
	const int chrome = table->verticalHeader()->sizeHint().width() + table->verticalScrollBar()->sizeHint().width()
					   + 2 * table->frameWidth() + margins.left() + margins.right() + 4;
	// The dialog only ever grows: with columns of 210, a description of 400 and 60 for the rest it
	// needs 670, so a width of 500 becomes 670 while 800 stays.
	resize(std::max(width(), columns + description + chrome), height());
}

EffectListDialog::~EffectListDialog() = default;

void EffectListDialog::addRow(EffectType effect, std::unordered_set<SoundSource> types)
{
	QTableWidget* table = ui->tableWidget;
	const int row = table->rowCount();
	table->insertRow(row);
	// The table takes ownership of every item given to setItem, so none is deleted here.
	table->setItem(row, 0, new QTableWidgetItem(effect_desc::getEffectFormat(effect)));
	table->setRowHeight(row, table->horizontalHeader()->height());
	// The order of this array decides the column: index c goes to column c + 1, so FM lands in 1
	// and ADPCM in 4. It has to match the headings of the form.
	const SoundSource sources[] = {SoundSource::FM, SoundSource::SSG, SoundSource::RHYTHM, SoundSource::ADPCM};
	for (int c = 0; c < 4; ++c) {
		auto item = new QTableWidgetItem(types.count(sources[c]) ? QString::fromUtf8("\u2713") : QString());
		item->setTextAlignment(Qt::AlignCenter);
		table->setItem(row, c + 1, item);
		table->resizeColumnToContents(c + 1);
	}
	table->setItem(row, 5, new QTableWidgetItem(effect_desc::getEffectDescription(effect)));
}
