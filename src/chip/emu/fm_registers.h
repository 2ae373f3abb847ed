#pragma once
#include <array>
#include <cstdint>

namespace emu
{
// Raw FM register bytes of both ports; every field is read through a named accessor.
//
// Register map (port A = channels 0-2, port B = channels 3-5; 0x100 added for port B):
//   22 ----x--- LFO enable         -----xxx LFO rate
//   24 xxxxxxxx timer A high 8 bits   25 ------xx timer A low 2 bits   26 timer B
//   27 xx------ FM3 mode (01 = special: per-operator frequencies on channel 3, 10 = CSM)
//      --xx---- reset flag B, A   ----xx-- enable flag B, A   ------xx run timer B, A
//   28 xxxx---- key on, operators 4 3 2 1   -----xxx channel (0,1,2,4,5,6)
//   29 x------- six FM channels (clear: codes 4-6 of 0x28 reach channels 1-3)
//   30+ -xxx---- DT                ----xxxx ML
//   40+ -xxxxxxx TL
//   50+ xx------ KS                ---xxxxx AR
//   60+ x------- AM                ---xxxxx DR
//   70+ ---xxxxx SR
//   80+ xxxx---- SL                ----xxxx RR
//   90+ ----xxxx SSG-EG (enable, attack, alternate, hold)
//   A4+ --xxx--- block  -----xxx F-number high; latched until A0+ is written
//   A0+ xxxxxxxx F-number low
//   AC+/A8+ FM3 special mode operator frequencies (A8/AC = op 3, A9/AD = op 1, AA/AE = op 2)
//   B0+ --xxx--- feedback          -----xxx algorithm
//   B4+ x------- left  -x------ right  --xx---- AMS  -----xxx PMS
// Operator slot offset in 0x30-0x9F: +0 op1, +8 op2, +4 op3, +12 op4; channel adds 0..2.
class FmRegisters
{
public:
	FmRegisters() { reset(); }
	void reset();
	// Stores a write; address 0x000-0x1FF (higher bits ignored).
	void write(uint16_t address, uint8_t value);
	uint8_t raw(uint16_t address) const { return regs_[address & 0x1FF]; }

	bool lfoEnable() const { return regs_[0x22] & 0x08; }
	uint32_t lfoRate() const { return regs_[0x22] & 0x07; }
	bool fm3Special() const { return (regs_[0x27] & 0xC0) != 0; }
	bool sixChannels() const { return regs_[0x29] & 0x80; }
	uint32_t timerA() const { return (regs_[0x24] << 2) | (regs_[0x25] & 3); }
	uint32_t timerB() const { return regs_[0x26]; }
	bool csm() const { return (regs_[0x27] & 0xC0) == 0x80; }
	// The key register as last written: the channel it names (-1 for the unused codes 3 and 7)
	// and whether operator op (0..3) is keyed on.
	int keyChannel() const
	{
		static constexpr int kChannelOfCode[8] = {0, 1, 2, -1, 3, 4, 5, -1};
		return kChannelOfCode[regs_[0x28] & 7];
	}
	bool keyOperator(int op) const { return regs_[0x28] & (0x10 << op); }

	// Operator fields: ch 0..5, op 0..3 in operator order 1,2,3,4.
	uint32_t detune(int ch, int op) const { return (opReg(0x30, ch, op) >> 4) & 0x07; }
	uint32_t multiple(int ch, int op) const { return opReg(0x30, ch, op) & 0x0F; }
	uint32_t totalLevel(int ch, int op) const { return opReg(0x40, ch, op) & 0x7F; }
	uint32_t keyScale(int ch, int op) const { return opReg(0x50, ch, op) >> 6; }
	uint32_t attackRate(int ch, int op) const { return opReg(0x50, ch, op) & 0x1F; }
	bool amEnable(int ch, int op) const { return opReg(0x60, ch, op) & 0x80; }
	uint32_t decayRate(int ch, int op) const { return opReg(0x60, ch, op) & 0x1F; }
	uint32_t sustainRate(int ch, int op) const { return opReg(0x70, ch, op) & 0x1F; }
	uint32_t sustainLevel(int ch, int op) const { return opReg(0x80, ch, op) >> 4; }
	uint32_t releaseRate(int ch, int op) const { return opReg(0x80, ch, op) & 0x0F; }
	bool ssgEnable(int ch, int op) const { return opReg(0x90, ch, op) & 0x08; }
	bool ssgAttack(int ch, int op) const { return opReg(0x90, ch, op) & 0x04; }
	bool ssgAlternate(int ch, int op) const { return opReg(0x90, ch, op) & 0x02; }
	bool ssgHold(int ch, int op) const { return opReg(0x90, ch, op) & 0x01; }
	uint8_t ssgShape(int ch, int op) const { return opReg(0x90, ch, op) & 0x0F; }  // all four bits

	// Channel frequency (the latched high byte takes effect with the low-byte write).
	uint32_t block(int ch) const { return (freqHigh_[ch] >> 3) & 0x07; }
	uint32_t fnumber(int ch) const { return ((freqHigh_[ch] & 0x07) << 8) | chReg(0xA0, ch); }
	// FM3 special mode frequency of operator op (0..2 = op1..op3; op4 uses the channel's).
	uint32_t specialBlock(int op) const { return (specialHigh_[op] >> 3) & 0x07; }
	uint32_t specialFnumber(int op) const
	{
		return ((specialHigh_[op] & 0x07) << 8) | regs_[specialLowAddress(op)];
	}
	uint32_t feedback(int ch) const { return (chReg(0xB0, ch) >> 3) & 0x07; }
	uint32_t algorithm(int ch) const { return chReg(0xB0, ch) & 0x07; }
	bool left(int ch) const { return chReg(0xB4, ch) & 0x80; }
	bool right(int ch) const { return chReg(0xB4, ch) & 0x40; }
	uint32_t ams(int ch) const { return (chReg(0xB4, ch) >> 4) & 0x03; }
	uint32_t pms(int ch) const { return chReg(0xB4, ch) & 0x07; }

	static uint16_t channelBase(int ch) { return static_cast<uint16_t>((ch >= 3 ? 0x100 : 0) + ch % 3); }

private:
	static constexpr uint8_t kSlot[4] = {0, 8, 4, 12};
	uint8_t opReg(uint16_t base, int ch, int op) const { return regs_[base + channelBase(ch) + kSlot[op]]; }
	uint8_t chReg(uint16_t base, int ch) const { return regs_[base + channelBase(ch)]; }
	// A9 = op1, AA = op2, A8 = op3
	static uint16_t specialLowAddress(int op) { return static_cast<uint16_t>(op == 2 ? 0xA8 : 0xA9 + op); }

	std::array<uint8_t, 0x200> regs_{};
	// The raw bytes at A4+/AC+ are the pending high bytes; these hold the values in effect.
	std::array<uint8_t, 6> freqHigh_{};
	std::array<uint8_t, 3> specialHigh_{};  // op1, op2, op3
};
}
