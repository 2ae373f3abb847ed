#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include "io/binary_container.h"

class InstrumentsManager;

// The instrument records of the module file's "INSTRMNT" section: per instrument its number,
// name, kind and the kind's references to shared properties.
namespace io
{
// A property reference that may be switched off: bit 7 set when off, bits 0-6 the number.
uint8_t referenceByte(bool enabled, int number);
bool referenceEnabled(uint8_t byte);
int referenceNumber(uint8_t byte);

// Appends the whole section, tag included, with the instruments in ascending number.
void writeInstrumentSection(BinaryContainer& ctr, const InstrumentsManager& manager);

// Reads the section whose length field is at pos, builds every instrument and registers it
// with the manager; returns pos + the section length. Every record is read and checked
// before its instrument is registered: a bad kind, number, count or a field crossing its
// record is a module FileCorruptionError at that field; instruments registered before it stay.
size_t loadInstrumentSection(std::weak_ptr<InstrumentsManager> manager, const BinaryContainer& ctr,
							 size_t pos, uint32_t version);
}
