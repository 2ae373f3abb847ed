#include "gui/export_dialogs/tag_export_dialog.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include "gui/export_dialogs/export_dialog_utils.h"
#include "gui/export_dialogs/export_target.h"

void TagExportDialog::setTargetForm(const TargetForm& form)
{
	form_ = form;
	// One button of each group going off is always another going on, so the summary follows
	// every change of target by watching the buttons of both groups.
	for (QRadioButton* button : {form.ym2608, form.ym2612, form.ym2203, form.ym2610b, form.ay8910, form.ym2149}) {
		if (button) connect(button, &QRadioButton::toggled, this, &TagExportDialog::updateSupportInformation);
	}
	updateSupportInformation();
}

int TagExportDialog::getExportTarget() const
{
	using namespace export_target;
	const auto on = [](const QRadioButton* b) { return b && b->isChecked(); };
	const Chip chip = on(form_.ym2608)	   ? YM2608
					  : on(form_.ym2612)   ? YM2612
					  : on(form_.ym2203)   ? YM2203
					  : on(form_.ym2610b)  ? YM2610B
										   : NO_FM;
	const Psg psg = on(form_.ay8910) ? AY8910 : on(form_.ym2149) ? YM2149 : INTERNAL_SSG;
	return make(chip, psg);
}

void TagExportDialog::updateSupportInformation()
{
	export_dialog_utils::showSupport(export_target::supportOf(getExportTarget()), tr("Yes"), tr("No"), form_.fmChannels,
									 form_.ssg, form_.rhythm, form_.adpcm);
}

std::optional<std::vector<QString>> TagExportDialog::checkTagTexts(const std::vector<TagLine>& lines,
																   const std::vector<TagTextChecker::Field>& extra)
{
	std::vector<TagTextChecker::Field> fields;
	for (const TagLine& l : lines) fields.push_back({l.label, l.edit->text(), l.encoding, false});
	fields.insert(fields.end(), extra.begin(), extra.end());

	const auto outcome = TagTextChecker::check(fields);
	if (!outcome.ok()) {
		if (errorReporter_) errorReporter_(outcome.error);
		else QMessageBox::critical(this, tr("Error"), outcome.error);
		return std::nullopt;
	}
	// The texts as they will be written, so the user sees what the file holds.
	for (size_t i = 0; i < lines.size(); ++i) {
		if (lines[i].edit->text() != outcome.texts[i]) lines[i].edit->setText(outcome.texts[i]);
	}
	return std::vector<QString>(outcome.texts.begin() + static_cast<std::ptrdiff_t>(lines.size()), outcome.texts.end());
}
