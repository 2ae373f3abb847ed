#pragma once

#include <array>
#include <optional>
#include <QString>

// The program's own clipboard texts of an FM envelope, one operator and an LFO (the headers
// "FM_ENVELOPE:", "FM_OPERATOR:" and "FM_LFO:" are the callers' business), and the detune
// conversions between register values and the signed display.
namespace fm_text_codec
{
inline const QString ENVELOPE_HEADER = "FM_ENVELOPE:";
inline const QString OPERATOR_HEADER = "FM_OPERATOR:";
inline const QString LFO_HEADER = "FM_LFO:";

// Register value 0..7 to signed -3..+3 (4, a negative zero, shows as 0); out of range gives 0.
int signDetune(int reg);
// Signed -3..+3 to the register value; out of range gives 0.
int unsignDetune(int sign);

struct OperatorValues
{
	int ar = 0;
	int dr = 0;
	int sr = 0;
	int rr = 0;
	int sl = 0;
	int tl = 0;
	int ks = 0;
	int ml = 0;
	int dt = 0;
	int ssgeg = -1;
};

struct EnvelopeValues
{
	int fb = 0;
	int al = 0;
	std::array<OperatorValues, 4> ops;
};

struct LfoValues
{
	int freq = 0;
	int pms = 0;
	int ams = 0;
	int count = 0;
	std::array<int, 4> am = {0, 0, 0, 0};
};

QString toOperatorString(const OperatorValues& v);
QString toEnvelopeString(const EnvelopeValues& v);
QString toLfoString(const LfoValues& v);

// Texts without header; nullopt when the text does not match. Numbers too long for an int read
// as 0; values are not range-checked here (the widgets clamp them).
std::optional<OperatorValues> parseOperator(const QString& text);
std::optional<EnvelopeValues> parseEnvelope(const QString& text);
std::optional<LfoValues> parseLfo(const QString& text);
}
