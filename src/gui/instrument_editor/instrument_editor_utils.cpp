#include "gui/instrument_editor/instrument_editor_utils.h"
#include <QStringList>

namespace inst_edit_utils
{
QString generateUsersString(const std::multiset<int>& users)
{
	QStringList list;
	for (int n : users) list.append(QString("%1").arg(n, 2, 16, QChar('0')));
	return list.join(",").toUpper();
}
}
