#pragma once

#include <memory>
#include "gui/module_dialogs/position_list_form.h"
#include "module/key_signature.h"

class QListWidgetItem;
namespace Ui
{
class KeySignatureManagerForm;
}

// The tool window listing the current song's key signatures. The song keeps
// them sorted and merges entries at one position, so the list is rebuilt
// after every change. Entry 0 (order 0, step 0) always stays.
class KeySignatureManagerForm : public PositionListForm
{
	Q_OBJECT

public:
	static constexpr int MAX_KEY_SIGNATURES = 127;

	KeySignatureManagerForm(std::weak_ptr<OrrisComposer> core, bool showHex, QWidget* parent = nullptr);
	~KeySignatureManagerForm() override;

public slots:
	void onCurrentSongNumberChanged();
	void onConfigurationChanged(bool showHex);

private slots:
	void on_createPushButton_clicked();
	void on_updatePushButton_clicked();
	void on_removePushButton_clicked();
	void on_clearAllPushButton_clicked();
	void on_listWidget_currentRowChanged(int currentRow);
	void on_listWidget_itemDoubleClicked(QListWidgetItem* item);

private:
	std::unique_ptr<Ui::KeySignatureManagerForm> ui;
	std::unique_ptr<QShortcut> insSc_, delSc_;

	void initList();
	QString createText(KeySignature::Type type, int order, int step) const;
	void addKeySignature(KeySignature::Type type, int order, int step, bool onlyList);
	void removeKeySignature(int row);
	void rebuildList();
	bool isFull() const;
};
