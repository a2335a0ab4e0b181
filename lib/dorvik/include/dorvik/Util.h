#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "dorvik/String.h"

namespace dorvik
{
	class Stream;
	class StreamBase;

	// A float in [min, max) from 30 random bits of dorvik::rand30(); min when max <= min (no draw).
	float randomFloat(float min, float max);
	// A float in [0, max); 0 when max <= 0 (no draw).
	float randomFloat(float max);

	float floorFloat(float x);
	// Float to int conversions saturate at the 32-bit range; NaN gives 0.
	int ceilInt(float x);
	// Halves go up, also for negative values: -2.5 gives -2.
	int roundInt(float x);
	// Toward zero: a script's number that stands for an integer.
	int truncateToInt(double x);

	// CRC-32 (zlib/ISO-HDLC). Pass an earlier result as crc to continue it over more bytes.
	uint32_t crc32(const void* data, size_t count, uint32_t crc = 0);
	// The CRC-32 of the stream's next bytes, at most maxCount of them, over the bytes it actually
	// supplies; the position is where it was afterwards. 0 when nothing could be read.
	uint32_t crc32(StreamBase& stream, int64_t maxCount);
	// From the position to the end of the data, read in place; the position does not move.
	uint32_t crc32(Stream& stream);

	// The elements with the separator between them; "" for none.
	String joined(const Array<String>& parts, const String& separator);

	// "" when the variable is not set.
	String getEnvironmentVariable(const String& name);
	// Gives memory that is free inside the allocator's heap back to the system (glibc's, or mimalloc's where the
	// program runs on it). Big buffers freed between long-lived blocks stay resident otherwise, and the heap's
	// resident size climbs screen after screen; called where a pause of a few milliseconds does not show (a
	// scene that has just been set up, and again once its transition is over).
	void returnFreedMemory();
	// Where the allocator keeps freed pages a while before they go back (mimalloc, with the delay the program set),
	// a program switches between two phases. In a burst (a start, a change of screen) what is freed is mostly
	// taken again within a moment, and the delay spares a fault per page. In the long calm after it, the delay
	// only keeps pages for good: mimalloc looks at a page's delay again only when it next takes a page from the
	// same segment, and no collect reaches them. Calm returns what is freed at once; a burst restores the
	// program's delay. Nothing happens on other allocators.
	void enterAllocationCalm();
	void enterAllocationBurst();

	// The window layer reaches the system clipboard and installs these; without them the
	// clipboard cannot be opened. Texts are UTF-8.
	// The getter answers false when the clipboard holds no text.
	using ClipboardGetter = std::function<bool(String& text)>;
	// The setter answers 0 when the clipboard now holds the text, else the system's error code.
	using ClipboardSetter = std::function<int(const String& text)>;
	// Empty functions remove the hooks.
	void setClipboardHooks(ClipboardGetter getter, ClipboardSetter setter);
	// Failures are logged under "dorvik" and answered with false; nothing throws.
	bool getClipboard(String& text);
	bool setClipboard(const String& text);
} // namespace dorvik
