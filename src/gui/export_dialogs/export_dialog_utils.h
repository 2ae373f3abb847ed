#pragma once

#include "gui/export_dialogs/export_target.h"

class QLabel;
class QString;

namespace export_dialog_utils
{
// Fills the four support labels of an export dialog, colouring what the target cannot play.
// yes and no are the dialog's own translations.
void showSupport(const export_target::Support& support, const QString& yes, const QString& no, QLabel* fmChannels,
				 QLabel* ssg, QLabel* rhythm, QLabel* adpcm);
}
