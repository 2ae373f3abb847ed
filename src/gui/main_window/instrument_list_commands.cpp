/*
 * Builds the items of the instrument list and keeps the list in step with instrument edits through
 * undo commands. QUndoStack runs redo when a command is pushed, so redo makes the change the first
 * time as well as after an undo. Rows and instrument numbers are separate keys: the list is
 * addressed by row, the registry of open editors by number. The registry is held weakly and
 * skipped once it is gone. For sample kinds, the window reassigns sample memory after the list has
 * changed.
 */
#include "gui/main_window/instrument_list_commands.h"

#include <algorithm>
#include <unordered_map>
#include <QFontMetrics>
#include <QIcon>
#include <QListWidget>
#include <QListWidgetItem>
#include "gui/main_window/main_window.h"

namespace gui_command_utils
{
namespace
{
// Looked up with at(), so a new kind needs an entry here before an item of that kind can be made.
const std::unordered_map<InstrumentType, QString> ICON_SRC = {
	{ InstrumentType::FM, QStringLiteral(":/icon/inst_fm") },
	{ InstrumentType::SSG, QStringLiteral(":/icon/inst_ssg") },
	{ InstrumentType::ADPCM, QStringLiteral(":/icon/inst_adpcm") },
	{ InstrumentType::Drumkit, QStringLiteral(":/icon/inst_kit") },
};
}

QString instrumentItemText(int number, const QString& name)
{
	// Upper-casing is applied before the name is joined on, so the name keeps its own case: number
	// 10 and "Bass" give "0A: Bass".
	return QString("%1: ").arg(number, 2, 16, QChar('0')).toUpper() + name;
}

void setInstrumentItemText(QListWidgetItem& item, const QString& text)
{
	// Columns of at least 130 px keep a long list tidy; a longer name widens its column rather than
	// being cut short, and the row leaves room above and below the 16-px icon. The style puts
	// margins around both icon and text (about 24 px together), so the width allows for them.
	item.setText(text);
	// A text 80 px wide stays at the 130 minimum, while one of 100 px gives 16 + 24 + 100 = 140.
	// The item's own font is measured, so a later font change needs this call again.
	const QFontMetrics fm(item.font());
	item.setData(Qt::SizeHintRole, QSize(std::max(130, 16 + 24 + fm.horizontalAdvance(text)), std::max(18, fm.height() + 4)));
}

QListWidgetItem* createInstrumentListItem(int number, InstrumentType type, const QString& name)
{
	auto* item = new QListWidgetItem(QIcon(ICON_SRC.at(type)), QString());
	setInstrumentItemText(*item, instrumentItemText(number, name));
	// The number is stored apart from the text because row and number can differ; swap() and the
	// window's search by number read it from here.
	item->setData(Qt::UserRole, number);
	return item;
}
}

namespace
{
bool isSampleType(InstrumentType type)
{
	// These are the kinds whose adding or removing makes the commands below reassign sample
	// memory.
	return type == InstrumentType::ADPCM || type == InstrumentType::Drumkit;
}

void removeRow(QListWidget* list, int row)
{
	// takeItem hands ownership to the caller, so the item must be deleted here. For a row outside
	// the list it returns null, and deleting null does nothing.
	delete list->takeItem(row);
}

void removeEditor(const std::weak_ptr<InstrumentEditorManager>& manager, int number)
{
	if (auto m = manager.lock()) m->remove(number);
}
}

AddInstrumentQtCommand::AddInstrumentQtCommand(QListWidget* list, int number, const QString& name, InstrumentType type,
											   std::weak_ptr<InstrumentEditorManager> manager, MainWindow* window,
											   bool reassignOnUndo, bool skipFirstAssignment, QUndoCommand* parent)
	: QUndoCommand(parent), list_(list), number_(number), name_(name), type_(type), manager_(std::move(manager)),
	  window_(window), reassignOnUndo_(reassignOnUndo), assignOnRedo_(!skipFirstAssignment)
{
}

void AddInstrumentQtCommand::redo()
{
	// The number doubles as the row, here and in undo, which fits as long as the lower numbers are
	// all in the list.
	list_->insertItem(number_, gui_command_utils::createInstrumentListItem(number_, type_, name_));
	if (assignOnRedo_ && isSampleType(type_) && window_) window_->assignADPCMSamples();
	// The constructor's skip covers a single redo, the one made by the push; a redo after an undo
	// has to assign again.
	assignOnRedo_ = true;
}

void AddInstrumentQtCommand::undo()
{
	removeRow(list_, number_);
	removeEditor(manager_, number_);
	if (isSampleType(type_) && reassignOnUndo_ && window_) window_->assignADPCMSamples();
}

int AddInstrumentQtCommand::id() const
{
	// Equal ids let QUndoStack offer a merge, but mergeWith is not overridden, so two adds in a
	// row stay two undo steps.
	return CommandId::AddInstrument;
}

RemoveInstrumentQtCommand::RemoveInstrumentQtCommand(QListWidget* list, int number, int row, const QString& name,
													 InstrumentType type, std::weak_ptr<InstrumentEditorManager> manager,
													 MainWindow* window, bool reassign, QUndoCommand* parent)
	: QUndoCommand(parent), list_(list), number_(number), name_(name), row_(row), type_(type),
	  manager_(std::move(manager)), window_(window), reassign_(reassign)
{
}

void RemoveInstrumentQtCommand::redo()
{
	// The list is addressed by row and the editor registry by number; after earlier removals the
	// two may differ, so the command carries both.
	removeRow(list_, row_);
	removeEditor(manager_, number_);
	if (reassign_ && isSampleType(type_) && window_) window_->assignADPCMSamples();
}

void RemoveInstrumentQtCommand::undo()
{
	list_->insertItem(row_, gui_command_utils::createInstrumentListItem(number_, type_, name_));
	if (reassign_ && isSampleType(type_) && window_) window_->assignADPCMSamples();
}

int RemoveInstrumentQtCommand::id() const
{
	return CommandId::RemoveInstrument;
}

ChangeInstrumentNameQtCommand::ChangeInstrumentNameQtCommand(QListWidget* list, int number, int row,
															 std::weak_ptr<InstrumentEditorManager> manager,
															 const QString& oldName, const QString& newName,
															 QUndoCommand* parent)
	: QUndoCommand(parent), list_(list), number_(number), row_(row), manager_(std::move(manager)), oldName_(oldName),
	  newName_(newName)
{
}

void ChangeInstrumentNameQtCommand::apply(const QString& name)
{
	// item() returns null for a row outside the list, and then just the registry is told. The
	// registry receives the number alone, not the new name.
	if (QListWidgetItem* item = list_->item(row_)) gui_command_utils::setInstrumentItemText(*item, gui_command_utils::instrumentItemText(number_, name));
	if (auto m = manager_.lock()) m->onInstrumentNameChanged(number_);
}

void ChangeInstrumentNameQtCommand::redo()
{
	apply(newName_);
}

void ChangeInstrumentNameQtCommand::undo()
{
	apply(oldName_);
}

int ChangeInstrumentNameQtCommand::id() const
{
	return CommandId::ChangeInstrumentName;
}

CloneInstrumentQtCommand::CloneInstrumentQtCommand(QListWidget* list, int number, InstrumentType type,
												   const QString& name, std::weak_ptr<InstrumentEditorManager> manager,
												   QUndoCommand* parent)
	: QUndoCommand(parent), list_(list), number_(number), manager_(std::move(manager)), type_(type), name_(name)
{
}

void CloneInstrumentQtCommand::redo()
{
	// Unlike the deep clone below, this command holds no window and asks for no sample assignment.
	list_->insertItem(number_, gui_command_utils::createInstrumentListItem(number_, type_, name_));
}

void CloneInstrumentQtCommand::undo()
{
	removeRow(list_, number_);
	removeEditor(manager_, number_);
}

int CloneInstrumentQtCommand::id() const
{
	return CommandId::cloneInstrument;
}

DeepCloneInstrumentQtCommand::DeepCloneInstrumentQtCommand(QListWidget* list, int number, InstrumentType type,
														   const QString& name,
														   std::weak_ptr<InstrumentEditorManager> manager,
														   MainWindow* window, bool reassignOnUndo, QUndoCommand* parent)
	: QUndoCommand(parent), list_(list), number_(number), manager_(std::move(manager)), type_(type), name_(name),
	  window_(window), reassignOnUndo_(reassignOnUndo)
{
}

void DeepCloneInstrumentQtCommand::redo()
{
	list_->insertItem(number_, gui_command_utils::createInstrumentListItem(number_, type_, name_));
	if (isSampleType(type_) && window_) window_->assignADPCMSamples();
}

void DeepCloneInstrumentQtCommand::undo()
{
	removeRow(list_, number_);
	removeEditor(manager_, number_);
	if (isSampleType(type_) && reassignOnUndo_ && window_) window_->assignADPCMSamples();
}

int DeepCloneInstrumentQtCommand::id() const
{
	return CommandId::DeepCloneInstrument;
}

// Rows and names are sorted together, so the order of the arguments does not matter: rows 5 "Bass"
// and 2 "Lead" become low row 2 "Lead" and high row 5 "Bass".
SwapInstrumentsQtCommand::SwapInstrumentsQtCommand(QListWidget* list, int rowA, int rowB, const QString& nameA,
												   const QString& nameB, std::weak_ptr<InstrumentEditorManager> manager,
												   std::function<void()> patternRepaint, QUndoCommand* parent)
	: QUndoCommand(parent), list_(list), patternRepaint_(std::move(patternRepaint)), lowRow_(std::min(rowA, rowB)),
	  highRow_(std::max(rowA, rowB)), manager_(std::move(manager)), lowName_(rowA < rowB ? nameA : nameB),
	  highName_(rowA < rowB ? nameB : nameA)
{
}

void SwapInstrumentsQtCommand::swap(int lowRow, int highRow, const QString& nameForHigh, const QString& nameForLow)
{
	// The higher row is taken first because removing the lower one would shift it. With A B C D
	// and rows 1 and 3, D and then B leave A C; inserting D at 1 and B at 3 gives A D C B.
	QListWidgetItem* highItem = list_->takeItem(highRow);
	QListWidgetItem* lowItem = list_->takeItem(lowRow);
	if (!highItem || !lowItem) {
		// Rows out of the list: put back what was taken and change nothing.
		if (lowItem) list_->insertItem(lowRow, lowItem);
		if (highItem) list_->insertItem(highRow, highItem);
		return;
	}
	const int h = highItem->data(Qt::UserRole).toInt();
	const int l = lowItem->data(Qt::UserRole).toInt();
	// The items trade places but the numbers stay with the rows: the item moving up takes the high
	// number, the other the low one. Each keeps its icon, which belongs to the instrument that
	// moved.
	gui_command_utils::setInstrumentItemText(*lowItem, gui_command_utils::instrumentItemText(h, nameForHigh));
	lowItem->setData(Qt::UserRole, h);
	gui_command_utils::setInstrumentItemText(*highItem, gui_command_utils::instrumentItemText(l, nameForLow));
	highItem->setData(Qt::UserRole, l);
	list_->insertItem(lowRow, highItem);
	list_->insertItem(highRow, lowItem);
	if (auto m = manager_.lock()) m->swap(l, h);
	if (patternRepaint_) patternRepaint_();
}

void SwapInstrumentsQtCommand::redo()
{
	swap(lowRow_, highRow_, lowName_, highName_);
}

void SwapInstrumentsQtCommand::undo()
{
	// The names are passed the other way round, because after redo the low row holds the
	// instrument first named highName_.
	swap(lowRow_, highRow_, highName_, lowName_);
}

int SwapInstrumentsQtCommand::id() const
{
	return CommandId::SwapInstruments;
}
