/*
 * Defines the named values for audio systems, file formats, buffer modes and source modes, and
 * maps a filename to its format.
 */
#include "sonra/Enumerations.h"

namespace sonra
{
	// Declaration order is registration order: each value's number is its position.
	const AudioSystemType AudioSystemType::Default("Default");
	const AudioSystemType AudioSystemType::Disabled("Disabled");
	const AudioSystemType AudioSystemType::DirectSound("DirectSound");
	const AudioSystemType AudioSystemType::OpenAL("OpenAL");
	const AudioSystemType AudioSystemType::OpenSLES("OpenSLES");
	const AudioSystemType AudioSystemType::SDL("SDL");
	const AudioSystemType AudioSystemType::XAudio2("XAudio2");

	// A format inserted in the middle shifts the numbers of those after it.
	const Format Format::FLAC("FLAC");
	const Format Format::M4A("M4A");
	const Format Format::OGG("OGG");
	const Format Format::WAV("WAV");
	const Format Format::Unknown("Unknown");

	const BufferMode BufferMode::Full("Full");
	const BufferMode BufferMode::Async("Async");
	const BufferMode BufferMode::Lazy("Lazy");
	const BufferMode BufferMode::Managed("Managed");
	const BufferMode BufferMode::OnDemand("OnDemand");
	const BufferMode BufferMode::Streamed("Streamed");

	const SourceMode SourceMode::Disk("Disk");
	const SourceMode SourceMode::Ram("Ram");

	// Only the ending counts; the file is not opened. "a.ogg" gives OGG, while "a.m4a" has no
	// branch and gives Unknown, which createSound refuses and for which a Buffer starts no decode
	// of its own.
	Format Format::fromFilename(const dstr& filename)
	{
		if (filename.endsWith(".flac"))
		{
			return Format::FLAC;
		}
		if (filename.endsWith(".ogg"))
		{
			return Format::OGG;
		}
		if (filename.endsWith(".wav"))
		{
			return Format::WAV;
		}
		return Format::Unknown;
	}
} // namespace sonra
