#pragma once

#include <functional>
#include <memory>
#include <QString>
#include <QUndoCommand>
#include "command/command_id.h"
#include "gui/instrument_editor/manager/instrument_editor_manager.h"
#include "instrument/instrument_type.h"

class QListWidget;
class QListWidgetItem;
class MainWindow;
class InstrumentListPatternView;

namespace gui_command_utils
{
// An item of the instrument list: the kind's icon, "%1: %2" (number in two upper-case hex
// digits, name) and the number under Qt::UserRole. Throws std::out_of_range for a kind
// without an icon.
QListWidgetItem* createInstrumentListItem(int number, InstrumentType type, const QString& name);
QString instrumentItemText(int number, const QString& name);
// Sets the text and a size that shows all of it.
void setInstrumentItemText(QListWidgetItem& item, const QString& text);
}

// The GUI halves of the instrument edits: each keeps the instrument list, the registry of
// open editors and, for sample instruments, the chip's sample memory in step with the core
// command of the same id that the facade has run, undone or redone.
class AddInstrumentQtCommand : public QUndoCommand
{
public:
	AddInstrumentQtCommand(QListWidget* list, int number, const QString& name, InstrumentType type,
						   std::weak_ptr<InstrumentEditorManager> manager, MainWindow* window, bool reassignOnUndo,
						   bool skipFirstAssignment, QUndoCommand* parent = nullptr);
	void undo() override;
	void redo() override;
	int id() const override;

private:
	QListWidget* list_;
	int number_;
	QString name_;
	InstrumentType type_;
	std::weak_ptr<InstrumentEditorManager> manager_;
	MainWindow* window_;
	bool reassignOnUndo_;
	bool assignOnRedo_;
};

class RemoveInstrumentQtCommand : public QUndoCommand
{
public:
	RemoveInstrumentQtCommand(QListWidget* list, int number, int row, const QString& name, InstrumentType type,
							  std::weak_ptr<InstrumentEditorManager> manager, MainWindow* window, bool reassign,
							  QUndoCommand* parent = nullptr);
	void undo() override;
	void redo() override;
	int id() const override;

private:
	QListWidget* list_;
	int number_;
	QString name_;
	int row_;
	InstrumentType type_;
	std::weak_ptr<InstrumentEditorManager> manager_;
	MainWindow* window_;
	bool reassign_;
};

class ChangeInstrumentNameQtCommand : public QUndoCommand
{
public:
	ChangeInstrumentNameQtCommand(QListWidget* list, int number, int row, std::weak_ptr<InstrumentEditorManager> manager,
								  const QString& oldName, const QString& newName, QUndoCommand* parent = nullptr);
	void undo() override;
	void redo() override;
	int id() const override;

private:
	QListWidget* list_;
	int number_;
	int row_;
	std::weak_ptr<InstrumentEditorManager> manager_;
	QString oldName_;
	QString newName_;

	void apply(const QString& name);
};

class CloneInstrumentQtCommand : public QUndoCommand
{
public:
	CloneInstrumentQtCommand(QListWidget* list, int number, InstrumentType type, const QString& name,
							 std::weak_ptr<InstrumentEditorManager> manager, QUndoCommand* parent = nullptr);
	void undo() override;
	void redo() override;
	int id() const override;

private:
	QListWidget* list_;
	int number_;
	std::weak_ptr<InstrumentEditorManager> manager_;
	InstrumentType type_;
	QString name_;
};

class DeepCloneInstrumentQtCommand : public QUndoCommand
{
public:
	DeepCloneInstrumentQtCommand(QListWidget* list, int number, InstrumentType type, const QString& name,
								 std::weak_ptr<InstrumentEditorManager> manager, MainWindow* window,
								 bool reassignOnUndo, QUndoCommand* parent = nullptr);
	void undo() override;
	void redo() override;
	int id() const override;

private:
	QListWidget* list_;
	int number_;
	std::weak_ptr<InstrumentEditorManager> manager_;
	InstrumentType type_;
	QString name_;
	MainWindow* window_;
	bool reassignOnUndo_;
};

class SwapInstrumentsQtCommand : public QUndoCommand
{
public:
	// patternRepaint is called after each swap: the patterns may show the numbers swapped.
	SwapInstrumentsQtCommand(QListWidget* list, int rowA, int rowB, const QString& nameA, const QString& nameB,
							 std::weak_ptr<InstrumentEditorManager> manager, std::function<void()> patternRepaint,
							 QUndoCommand* parent = nullptr);
	void undo() override;
	void redo() override;
	int id() const override;

private:
	QListWidget* list_;
	std::function<void()> patternRepaint_;
	int lowRow_;
	int highRow_;
	std::weak_ptr<InstrumentEditorManager> manager_;
	QString lowName_;
	QString highName_;

	void swap(int lowRow, int highRow, const QString& nameForHigh, const QString& nameForLow);
};
