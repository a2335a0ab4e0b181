#pragma once

#include <cstddef>
#include <cstdint>

namespace dorvik
{
	// A float in [min, max) from 30 random bits of dorvik::rand30(); min when max <= min (no draw).
	float randomFloat(float min, float max);
	// A float in [0, max); 0 when max <= 0 (no draw).
	float randomFloat(float max);

	float floorFloat(float x);
	// Float to int conversions saturate at the 32-bit range; NaN gives 0.
	int ceilInt(float x);
	// Halves go up, also for negative values: -2.5 gives -2.
	int roundInt(float x);

	// CRC-32 (zlib/ISO-HDLC). Pass an earlier result as crc to continue it over more bytes.
	uint32_t crc32(const void* data, size_t count, uint32_t crc = 0);
}
