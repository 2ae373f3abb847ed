#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>
#include <QWidget>

class ColorPalette;

// The small oscilloscope of the main window: the louder channel of the last output frames,
// drawn as a trace of single points.
class WaveVisual : public QWidget
{
	Q_OBJECT

public:
	explicit WaveVisual(QWidget* parent = nullptr);

	void setColorPalette(std::shared_ptr<ColorPalette> palette);
	// Copies one channel of interleaved stereo frames and repaints at once.
	void setStereoSamples(const int16_t* buffer, size_t frames);
	const std::vector<int16_t>& shownSamples() const { return samples_; }

protected:
	void paintEvent(QPaintEvent* event) override;

private:
	std::shared_ptr<ColorPalette> palette_;
	std::vector<int16_t> samples_;
};
