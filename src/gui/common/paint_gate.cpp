/*
 * Admits one paint at a time and lets another thread wait until none runs.
 */
#include "gui/common/paint_gate.h"

#include <QObject>
#include <QThread>

PaintGate::Pass PaintGate::enter()
{
	bool expected = true;
	if (!free_.compare_exchange_strong(expected, false)) return Pass(nullptr);
	count_.fetch_add(1);
	return Pass(this);
}

void PaintGate::leave()
{
	// Counted down before the gate opens, so the count never exceeds one.
	count_.fetch_sub(1);
	free_.store(true);
}

void PaintGate::waitUntilIdle(const QObject& owner) const
{
	if (QThread::currentThread() == owner.thread()) return;
	while (count_.load() != 0) QThread::msleep(10);
}
