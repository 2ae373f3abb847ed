/*
 * Writes the support summary into the labels and sets each palette both ways, so a repeated call
 * also clears red that no longer applies.
 */
#include "gui/export_dialogs/export_dialog_utils.h"

#include <QString>
#include <QLabel>
#include <QPalette>

namespace export_dialog_utils
{
void showSupport(const export_target::Support& support, const QString& yes, const QString& no, QLabel* fmChannels,
				 QLabel* ssg, QLabel* rhythm, QLabel* adpcm)
{
	// Taken from the window, as the label's own palette may still be red from an earlier call.
	const QPalette normal = fmChannels->window()->palette();
	QPalette red = normal;
	red.setBrush(QPalette::All, QPalette::WindowText, QBrush(QColor(0xEF, 0x29, 0x29)));

	fmChannels->setText(QString::number(support.fmChannels));
	fmChannels->setPalette(support.fmChannelsShort ? red : normal);
	ssg->setText(support.ssg ? yes : no);
	ssg->setPalette(support.ssg ? normal : red);
	rhythm->setText(support.rhythm ? yes : no);
	rhythm->setPalette(support.rhythm ? normal : red);
	adpcm->setText(support.adpcm ? yes : no);
	adpcm->setPalette(support.adpcm ? normal : red);
}
}
