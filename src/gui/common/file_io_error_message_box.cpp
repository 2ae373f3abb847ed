/*
 * Turns a failed file operation into two lines of text and shows them. The constructors do the
 * wording: one takes a ready reason, the other derives it from the concrete type of the exception,
 * and both let setText choose the head line. exec then joins the two and passes them to the hook
 * if one is set, otherwise to a modal critical box. The hook is one static shared by all boxes.
 */
#include "gui/common/file_io_error_message_box.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <unordered_map>
#include "instrument/instruments_manager.h"
#include "io/file_corruption_error.h"
#include "io/file_not_exist_error.h"
#include "io/file_type_unknown_error.h"
#include "io/file_unsupported_error.h"
#include "io/file_version_error.h"
#include "io/property_table_full_error.h"
#include "io/wav_sample_reader.h"

namespace
{
// Holds untranslated keys; fileKindName translates them at each call, so a translator installed
// after start-up still takes effect.
const std::unordered_map<io::FileType, const char*> FILE_NAMES = {
	{io::FileType::Module, QT_TRANSLATE_NOOP("FileType", "module")},
	{io::FileType::Instrument, QT_TRANSLATE_NOOP("FileType", "instrument")},
	{io::FileType::WAV, QT_TRANSLATE_NOOP("FileType", "wav")},
	{io::FileType::VGM, QT_TRANSLATE_NOOP("FileType", "vgm")},
	{io::FileType::Bank, QT_TRANSLATE_NOOP("FileType", "bank")},
	{io::FileType::S98, QT_TRANSLATE_NOOP("FileType", "s98")},
};

// A function-local static is built at first use, so a hook can be set even during static
// initialisation.
FileIOErrorMessageBox::ShowHook& showHook()
{
	static FileIOErrorMessageBox::ShowHook hook;
	return hook;
}

QString fileKindName(io::FileType type)
{
	auto it = FILE_NAMES.find(type);
	return it == FILE_NAMES.end() ? QString() : QCoreApplication::translate("FileType", it->second);
}
}

FileIOErrorMessageBox::FileIOErrorMessageBox(const QString& file, bool isInput, io::FileType ftype,
											 const QString& reason, QWidget* parent)
	: parent_(parent), reason_(reason)
{
	setText(file, isInput, ftype);
}

FileIOErrorMessageBox::FileIOErrorMessageBox(const QString& file, bool isInput, const io::FileIOError& e,
											 QWidget* parent)
	: parent_(parent)
{
	const QString kind = fileKindName(e.getFileType());
	// The first matching cast decides, so a class derived from another in this chain has to be
	// tested before its base. An exception that matches none leaves reason_ empty, and the box
	// shows the head line alone.
	if (dynamic_cast<const io::FileNotExistError*>(&e)) {
		reason_ = tr("Path does not exist.");
	}
	else if (dynamic_cast<const io::FileUnsupportedError*>(&e)) {
		reason_ = tr("Unsupported file format.");
	}
	else if (dynamic_cast<const io::FileTypeUnknownError*>(&e)) {
		reason_ = tr("Unknown file type: no %1 format is named by the extension of its name or by its "
					 "first bytes.")
					  .arg(kind);
	}
	else if (dynamic_cast<const io::FileVersionError*>(&e)) {
		reason_ = tr("Could not load %1 properly. "
					 "Please make sure that you have the latest version of OrrisComposer.")
					  .arg(file);
	}
	else if (auto we = dynamic_cast<const io::WavSampleError*>(&e)) {
		reason_ = wavSampleReason(*we);
	}
	else if (auto me = dynamic_cast<const io::FileMemoryBudgetError*>(&e)) {
		// The shift turns bytes into whole MiB, rounding down: 67108864 >> 20 is 64.
		reason_ = tr("Could not load the %1. It would need more than %2 MiB of memory, so it may be "
					 "corrupted. Stopped at %3.")
					  .arg(kind)
					  .arg(static_cast<qulonglong>(me->getBudget() >> 20))
					  .arg(static_cast<qulonglong>(me->getPosition()), 0, 10);
	}
	else if (auto fe = dynamic_cast<const io::PropertyTableFullError*>(&e)) {
		if (fe->getFree() == 0) {
			// The two-string arg fills %1 and %2 in one pass, then the table size takes %3, the
			// lowest marker left.
			reason_ = tr("Could not load the %1. The module has no free %2 left: all %3 are in use.")
						  .arg(kind, QString::fromStdString(fe->getPropertyKind()))
						  .arg(InstrumentsManager::TABLE_SIZE);
		}
		else {
			// Some are free, only too few: say how many the instrument needs and how many there are.
			const QString free = fe->getFree() == 1 ? tr("only 1 is free")
													: tr("only %1 are free").arg(static_cast<qulonglong>(fe->getFree()));
			// With 3 needed and 1 free, the text says there is no room for 3 more and ends in
			// "only 1 is free".
			reason_ = tr("Could not load the %1. The module has no room for %2 more %3: %4.")
						  .arg(kind)
						  .arg(static_cast<qulonglong>(fe->getNeeded()))
						  .arg(QString::fromStdString(fe->getPropertyKinds()), free);
		}
	}
	else if (auto ce = dynamic_cast<const io::FileCorruptionError*>(&e)) {
		reason_ = tr("Could not load the %1. It may be corrupted. Stopped at %2.")
					  .arg(kind)
					  .arg(static_cast<qulonglong>(ce->getPosition()), 0, 10);
	}
	setText(file, isInput, e.getFileType());
}

QString FileIOErrorMessageBox::wavSampleReason(const io::WavSampleError& e)
{
	using Reason = io::WavSampleError::Reason;
	const QString detail = QString::fromStdString(e.getDetail());
	switch (e.getReason()) {
	case Reason::Empty:
		return tr("The file is empty.");
	case Reason::NotWav:
		return tr("It is not a WAV file.");
	case Reason::TruncatedHeader:
		return tr("The file ends inside its header.");
	case Reason::DamagedHeader:
		return tr("Its format header is damaged (%1).").arg(detail);
	case Reason::UnsupportedEncoding:
		return tr("It holds %1 audio, which does not import. Samples import from PCM of 8 to 32 bits "
				  "and from 32- or 64-bit floating point.")
			.arg(detail);
	case Reason::NoAudio:
		return tr("It holds no audio data.");
	case Reason::RateTooHigh:
		return tr("Its sample rate of %1 Hz is above the %2 Hz that import.")
			.arg(detail)
			.arg(io::WavSampleReader::MAX_FILE_RATE);
	}
	// The switch has no default case, so a compiler can warn about a reason added without a text;
	// such a value ends up here as an empty string.
	return QString();
}

void FileIOErrorMessageBox::setText(const QString& file, bool isInput, io::FileType ftype)
{
	if (isInput) {
		text_ = tr("Failed to load %1.").arg(file);
		return;
	}
	// WAV, VGM and S98 files are exported; module, instrument and bank files fall to the default
	// and are saved.
	switch (ftype) {
	case io::FileType::WAV:
	case io::FileType::VGM:
	case io::FileType::S98:
		text_ = tr("Failed to export to %1.").arg(file);
		break;
	default:
		text_ = tr("Failed to save %1.").arg(file);
		break;
	}
}

void FileIOErrorMessageBox::exec()
{
	const QString title = tr("Error");
	const QString message = text_ + "\n" + reason_;
	// With a hook set, the call returns as soon as the hook does, without opening a window.
	if (showHook()) {
		showHook()(parent_, title, message);
		return;
	}
	QMessageBox::critical(parent_, title, message);
}

void FileIOErrorMessageBox::openError(const QString& file, bool isInput, io::FileType ftype, QWidget* parent)
{
	// The temporary lives until exec returns, which for the modal box is when the user closes it.
	FileIOErrorMessageBox(file, isInput, ftype, tr("Could not open the file."), parent).exec();
}

void FileIOErrorMessageBox::setShowHook(ShowHook hook)
{
	showHook() = std::move(hook);
}
