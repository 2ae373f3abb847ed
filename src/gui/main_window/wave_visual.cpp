#include "gui/main_window/wave_visual.h"

#include <cstdlib>
#include <QPainter>
#include "configuration/color_palette.h"

WaveVisual::WaveVisual(QWidget* parent) : QWidget(parent)
{
	setAttribute(Qt::WA_OpaquePaintEvent);
}

void WaveVisual::setColorPalette(std::shared_ptr<ColorPalette> palette)
{
	palette_ = std::move(palette);
}

void WaveVisual::setStereoSamples(const int16_t* buffer, size_t frames)
{
	// The channel with the larger sum of magnitudes is shown; the left one on a tie.
	long long diff = 0;
	for (size_t i = 0; i < frames; ++i) {
		diff += std::abs(static_cast<int>(buffer[2 * i])) - std::abs(static_cast<int>(buffer[2 * i + 1]));
	}
	const size_t channel = diff < 0 ? 1 : 0;
	samples_.resize(frames);
	for (size_t i = 0; i < frames; ++i) samples_[i] = buffer[2 * i + channel];
	repaint();
}

void WaveVisual::paintEvent(QPaintEvent*)
{
	try {
		QPainter painter(this);
		if (!palette_) return;
		painter.fillRect(rect(), palette_->oscilloscopeBackground);
		if (samples_.empty()) return;
		painter.setPen(palette_->oscilloscopeForeground);

		const int w = width();
		if (w <= 0) return;
		const int center = height() / 2;
		const double step = static_cast<double>(samples_.size()) / w;
		int prev = center;
		for (int x = 0; x < w; ++x) {
			const size_t index = static_cast<size_t>(x * step);
			const int s = samples_[index < samples_.size() ? index : samples_.size() - 1];
			const int y = center - (s * center) / 16383;
			painter.drawPoint(x, y);
			if (y != prev) {
				// The half of the jump nearer the previous point goes into the previous column.
				const int mid = (prev + y) >> 1;
				const int dir = y > prev ? 1 : -1;
				for (int r = prev; r != y; r += dir) {
					const bool early = dir > 0 ? r <= mid : r > mid;
					painter.drawPoint(early ? x - 1 : x, r);
				}
			}
			prev = y;
		}
	}
	catch (...) {
		// A failed paint leaves what was drawn; the next feed repaints.
	}
}
