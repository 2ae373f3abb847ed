#pragma once

#include <functional>
#include <optional>
#include <vector>
#include <QDialog>
#include <QString>
#include "gui/export_dialogs/tag_text_checker.h"

class QLabel;
class QLineEdit;
class QRadioButton;

// What the VGM and S98 dialogs share: the chip and SSG target buttons with the summary of
// what the target can play, and the check of the tag texts that refuses OK while a text
// holds characters its field cannot store.
class TagExportDialog : public QDialog
{
	Q_OBJECT

public:
	// The chip and SSG target the buttons choose (see export_target.h).
	int getExportTarget() const;

	// Where a refusal is told; a message box unless a test replaces it.
	void setErrorReporter(std::function<void(const QString&)> reporter) { errorReporter_ = std::move(reporter); }

protected:
	explicit TagExportDialog(QWidget* parent) : QDialog(parent) {}

	// The form's buttons and labels; a chip the dialog does not offer is null.
	struct TargetForm
	{
		QRadioButton* ym2608;
		QRadioButton* ym2612;
		QRadioButton* ym2203;
		QRadioButton* ym2610b;
		QRadioButton* ay8910;
		QRadioButton* ym2149;
		QLabel* fmChannels;
		QLabel* ssg;
		QLabel* rhythm;
		QLabel* adpcm;
	};
	// Keeps the summary in step with the buttons, from now on.
	void setTargetForm(const TargetForm& form);

	struct TagLine
	{
		QLineEdit* edit;
		QString label;
		TagEncoding encoding;
	};
	// Checks the one-line fields and then the extra fields. On success the lines show the
	// texts as the file will hold them and the texts of the extra fields are returned;
	// otherwise the refusal has been told and nothing is returned.
	std::optional<std::vector<QString>> checkTagTexts(const std::vector<TagLine>& lines,
													  const std::vector<TagTextChecker::Field>& extra = {});

private:
	TargetForm form_{};
	std::function<void(const QString&)> errorReporter_;

	void updateSupportInformation();
};
