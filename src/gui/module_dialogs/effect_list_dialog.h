#pragma once

#include <memory>
#include <unordered_set>
#include <QDialog>
#include "module/effect.h"
#include "module/sound_source.h"

namespace Ui
{
class EffectListDialog;
}

// The reference table of every effect the pattern editor accepts.
class EffectListDialog : public QDialog
{
	Q_OBJECT

public:
	explicit EffectListDialog(QWidget* parent = nullptr);
	~EffectListDialog() override;

private:
	std::unique_ptr<Ui::EffectListDialog> ui;
	void addRow(EffectType effect, std::unordered_set<SoundSource> types);
};
