#pragma once

#include <cstdint>

#include "dorvik/Stream.h"
#include "dorvik/StreamBase.h"
#include "dorvik/String.h"
#include "sonra/Enumerations.h"

namespace sonra
{
	// Turns one audio file into PCM for a buffer: opens it, reports its format and decodes all of it
	// or the next chunk. The base kind yields no data; sounds of unknown formats never keep one.
	class Source
	{
	public:
		Source(const dstr& filename, SourceMode sourceMode, BufferMode bufferMode);
		virtual ~Source();
		Source(const Source&) = delete;
		Source& operator=(const Source&) = delete;

		virtual bool open();
		virtual void close();
		virtual void rewind();
		// Decodes everything at the target's position; the position is left at the start of the data.
		virtual bool load(dorvik::Stream& output);
		// Up to count bytes at the target's position, left at their start; 0 marks the end.
		virtual int loadChunk(dorvik::Stream& output, int count);

		// Opens over bytes already in memory (taken over) instead of the file; for readers of
		// untrusted data that have no file.
		bool openStream(dorvik::StreamBase* memory);

		const dstr& getFilename() const { return filename; }
		bool isOpen() const { return opened; }
		// The data broke off while decoding: a looping stream ends there instead of replaying up to it.
		virtual bool isDamaged() const { return false; }
		int getSize() const { return size; }
		int getChannels() const { return channels; }
		int getSamplingRate() const { return samplingRate; }
		int getBitsPerSample() const { return bitsPerSample; }
		float getDuration() const { return duration; }
		SourceMode getSourceMode() const { return sourceMode; }
		BufferMode getBufferMode() const { return bufferMode; }
		dorvik::StreamBase* getStream() const { return stream; }

	protected:
		dstr filename;
		SourceMode sourceMode;
		BufferMode bufferMode;
		bool opened = false;
		int size = 0;
		int channels = 2;
		int samplingRate = 44100;
		int bitsPerSample = 16;
		float duration = 0.0f;
		dorvik::StreamBase* stream = nullptr;

		// The kind's own reading of the opened stream (header, decoder); the base has none.
		virtual bool _openData() { return true; }
		// The file (or the memory copy) is there and rewound; false with the error logged otherwise.
		bool _openFile();
		// The base checks of load and loadChunk.
		bool _checkOpen();
		// Logs the error once per file and line while the library runs; a repeat (a playlist trying
		// the file again every frame) goes to the debug level.
		void _reportError(const dstr& line);
	};

	namespace detail
	{
		// Forgets which errors were reported (start-up and shut-down of the library).
		void forgetReportedErrors();
	} // namespace detail
} // namespace sonra
