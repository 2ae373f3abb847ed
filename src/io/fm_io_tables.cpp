/*
 * Builds the FM lookup tables from the numeric order of FMEnvelopeParameter, which must stay AL,
 * FB, then nine values per operator.
 */
#include "io/fm_io_tables.h"

namespace io
{
namespace
{
OperatorParameters operatorMap(int op)
{
	OperatorParameters m{};
	for (int k = 0; k <= 8; ++k) {
		// Operator index 2 with TL (k = 5) gives 2 + 18 + 5 = 25.
		m.byName[static_cast<std::size_t>(k)] = static_cast<FMEnvelopeParameter>(2 + 9 * op + k);
	}
	// SSG-EG lies outside the runs of nine, so it is counted from SSGEG1.
	m.byName[static_cast<std::size_t>(FMOperatorParameter::SSGEG)] =
		static_cast<FMEnvelopeParameter>(static_cast<int>(FMEnvelopeParameter::SSGEG1) + op);
	return m;
}

std::array<FMEnvelopeParameter, 38> operatorSequenceOrder()
{
	std::array<FMEnvelopeParameter, 38> a{};
	for (int i = 0; i < 38; ++i) a[static_cast<size_t>(i)] = static_cast<FMEnvelopeParameter>(i);
	return a;
}
}

const std::array<OperatorParameters, 4> FM_OP_PARAMS = {
	operatorMap(0), operatorMap(1), operatorMap(2), operatorMap(3)
};

const std::array<FMEnvelopeParameter, 38> FM_OPSEQ_PARAMS = operatorSequenceOrder();

const std::array<FMOperatorType, 4> FM_OP_TYPES = {
	FMOperatorType::Op1, FMOperatorType::Op2, FMOperatorType::Op3, FMOperatorType::Op4
};
}
