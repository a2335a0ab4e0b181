#pragma once

#include "dorvik/Enumeration.h"
#include "dorvik/String.h"

namespace sonra
{
	// Audio back-ends by name; Default stands for SDL. The numbers are what scripts see.
	class AudioSystemType : public dorvik::Enumeration
	{
		DORVIK_ENUMERATION_CLASS(AudioSystemType);

	public:
		static const AudioSystemType Default;
		static const AudioSystemType Disabled;
		static const AudioSystemType DirectSound;
		static const AudioSystemType OpenAL;
		static const AudioSystemType OpenSLES;
		static const AudioSystemType SDL;
		static const AudioSystemType XAudio2;
	};

	// Audio file formats, chosen by the file's extension.
	class Format : public dorvik::Enumeration
	{
		DORVIK_ENUMERATION_CLASS(Format);

	public:
		static const Format FLAC;
		static const Format M4A;
		static const Format OGG;
		static const Format WAV;
		static const Format Unknown;

		// ".flac", ".ogg", ".wav" (case-sensitive), else Unknown.
		static Format fromFilename(const dstr& filename);
	};

	// When a buffer's decoded data is made and dropped.
	class BufferMode : public dorvik::Enumeration
	{
		DORVIK_ENUMERATION_CLASS(BufferMode);

	public:
		static const BufferMode Full;
		static const BufferMode Async;
		static const BufferMode Lazy;
		static const BufferMode Managed;
		static const BufferMode OnDemand;
		static const BufferMode Streamed;
	};

	// Whether a source reads the file itself or a copy of the whole file in memory.
	class SourceMode : public dorvik::Enumeration
	{
		DORVIK_ENUMERATION_CLASS(SourceMode);

	public:
		static const SourceMode Disk;
		static const SourceMode Ram;
	};
} // namespace sonra
