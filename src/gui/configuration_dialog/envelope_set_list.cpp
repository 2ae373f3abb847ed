/*
 * Sorts the sets in place, comparing characters as unsigned so that bytes from 0x80 up follow
 * ASCII even where char is signed.
 */
#include "gui/configuration_dialog/envelope_set_list.h"

#include <algorithm>

namespace envelope_set_list
{
void sortByName(std::vector<FMEnvelopeText>& sets)
{
	std::stable_sort(sets.begin(), sets.end(), [](const FMEnvelopeText& a, const FMEnvelopeText& b) {
		return std::lexicographical_compare(a.name.begin(), a.name.end(), b.name.begin(), b.name.end(),
											[](char x, char y) {
												return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
											});
	});
}
}
