#pragma once

#include <memory>
#include <optional>
#include <vector>
#include <QDialog>

namespace Ui
{
class GrooveSettingsDialog;
}

// Edits a copy of the module's grooves; the main window takes the result
// after acceptance. Every operation changes the copy first, then the lists.
class GrooveSettingsDialog : public QDialog
{
	Q_OBJECT

public:
	explicit GrooveSettingsDialog(QWidget* parent = nullptr);
	~GrooveSettingsDialog() override;
	void setGrooveSquences(std::vector<std::vector<int>> seqs);
	std::vector<std::vector<int>> getGrooveSequences() const;

protected:
	void keyPressEvent(QKeyEvent* event) override;

private:
	std::unique_ptr<Ui::GrooveSettingsDialog> ui;
	std::vector<std::vector<int>> seqs_;

	QString updateSequence(size_t n);
	void changeSequence(int n);
	void swapSequenceItem(size_t n, int a, int b);
	// Replaces the current groove when the operation gave a storable one.
	void replaceCurrent(const std::optional<std::vector<int>>& groove, const QString& refusal);
	QString grooveRowText(int n) const;

private slots:
	void on_grooveListWidget_currentRowChanged(int currentRow);
	void on_addButton_clicked();
	void on_removeButton_clicked();
	void on_lineEdit_editingFinished();
	void on_genPushButton_clicked();
	void on_shrinkPushButton_clicked();
	void on_expandPushButton_clicked();
	void on_padPushButton_clicked();
	void on_upToolButton_clicked();
	void on_downToolButton_clicked();
	void on_copyPushButton_clicked();
};
