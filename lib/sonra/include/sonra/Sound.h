#pragma once

#include "dorvik/String.h"
#include "sonra/Enumerations.h"

namespace sonra
{
	class Buffer;
	class Category;

	// One audio file known to the manager under a short name, with the buffer of its decoded data.
	// The size queries lock only the buffer.
	class Sound
	{
	public:
		// Makes the buffer (which may decode at once or queue a decode) and lists it with the manager;
		// caller holds the manager lock.
		Sound(const dstr& filename, Category* category, const dstr& name);
		~Sound();
		Sound(const Sound&) = delete;
		Sound& operator=(const Sound&) = delete;

		const dstr& getName() const { return name; }
		const dstr& getFilename() const { return filename; }
		Category* getCategory() const { return category; }
		Buffer* getBuffer() const { return buffer; }
		int getSize() const;
		int getChannels() const;
		int getSamplingRate() const;
		int getBitsPerSample() const;
		float getDuration() const;
		Format getFormat() const;
		bool isStreamed() const;
		bool isLoaded() const;
		// Bytes of the in-memory copy of the file (Ram source mode), else 0.
		int getSourceSize() const;

	protected:
		dstr name;
		dstr filename;
		Category* category = nullptr;
		Buffer* buffer = nullptr;
	};
} // namespace sonra
