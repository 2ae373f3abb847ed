#pragma once

#include <memory>
#include <vector>
#include <QFrame>
#include <QHash>
#include <QImage>
#include <QString>

class ColorPalette;
class LabeledVerticalSlider;

namespace Ui
{
class FMOperatorTable;

// Names the sliders of an operator table in signals and in setValue.
enum class FMOperatorParameter : int
{
	AR = 0,
	DR = 1,
	SR = 2,
	RR = 3,
	SL = 4,
	TL = 5,
	KS = 6,
	ML = 7,
	DT = 8,
	SSGEG = 10,
};
}

inline size_t qHash(Ui::FMOperatorParameter key, size_t seed = 0)
{
	return ::qHash(static_cast<int>(key), seed);
}

// The envelope of one FM operator: ten sliders, the SSG-EG switch, the operator's enable flag
// (the group box check) and a drawing of the envelope. It knows nothing of the core: it reports
// changes as signals and is filled by its owner.
class FMOperatorTable : public QFrame
{
	Q_OBJECT

public:
	explicit FMOperatorTable(QWidget* parent = nullptr);
	~FMOperatorTable() override;

	void setColorPalette(std::shared_ptr<ColorPalette> palette);
	void setEnvelopeSetNames(std::vector<QString> list);
	void setOperatorNumber(int n);
	int operatorNumber() const;
	// DT takes the register value 0..7; SSGEG -1 switches SSG-EG off.
	void setValue(Ui::FMOperatorParameter param, int value);
	int value(Ui::FMOperatorParameter param) const;
	void setGroupEnabled(bool enabled);
	bool isGroupEnabled() const;
	void setDTDisplayType(bool isSigned);
	// AR,DR,SR,RR,SL,TL,KS,ML,DT,SSGEG in decimal, DT as the register value, SSG-EG -1 when off.
	QString toString() const;
	const QImage& graphImage() const { return graphImage_; }

	bool eventFilter(QObject* obj, QEvent* event) override;

signals:
	void operatorValueChanged(Ui::FMOperatorParameter param, int value);
	void operatorEnableChanged(bool enable);
	void copyEnvelopePressed();
	void pasteEnvelopePressed();
	void pasteEnvelopeFromPressed(int typenum);
	void copyOperatorPressed(int num);
	void pasteOperatorPressed(int num);

protected:
	void resizeEvent(QResizeEvent* event) override;
	void showEvent(QShowEvent* event) override;

private slots:
	void on_ssgegCheckBox_stateChanged(int arg1);
	void on_groupBox_toggled(bool arg1);
	void on_groupBox_customContextMenuRequested(const QPoint& pos);

private:
	Ui::FMOperatorTable* ui;
	std::shared_ptr<ColorPalette> palette_;
	int number_;
	QHash<Ui::FMOperatorParameter, LabeledVerticalSlider*> sliderMap_;
	std::vector<QString> envelopeSetNames_;
	bool isDTSigned_;
	bool isIgnoreEvent_;
	QImage graphImage_;
	double xr_;
	double yr_;

	void resizeGraph();
	void repaintGraph();
};
