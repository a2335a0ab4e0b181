#pragma once

#include <atomic>
#include <cstdio>

#include "dorvik/Enumeration.h"
#include "dorvik/Exception.h"
#include "dorvik/StreamBase.h"
#include "dorvik/String.h"

namespace dorvik
{
	// A stream over a C runtime file handle; the base of files and resources.
	class FileBase : public StreamBase
	{
	public:
		// Every mode opens in byte mode: no newline translation either way.
		class AccessMode : public Enumeration
		{
			DORVIK_ENUMERATION_CLASS(AccessMode);

		public:
			static const AccessMode Read;
			static const AccessMode Write;
			static const AccessMode Append;
			static const AccessMode ReadWrite;
			static const AccessMode ReadWriteCreate;
			static const AccessMode ReadAppend;
		};

		FileBase();
		~FileBase() override;
		FileBase(const FileBase&) = delete;
		FileBase& operator=(const FileBase&) = delete;

		// Open for reading.
		virtual void open(const String& filename) = 0;
		virtual void close() = 0;

		bool isOpen() override;
		// The normalised path of the file last opened.
		const String& getFilename() const { return filename; }

		// Shared by every open: extra attempts after a failure (0: one attempt) and the pause between them.
		static int getRetryCount();
		static void setRetryCount(int count);
		static float getRetryDelay();
		static void setRetryDelay(float milliseconds);

	protected:
		String filename;
		FILE* handle = nullptr;

		String _streamName() override;
		virtual bool _hasHandle();
		int _read(void* buffer, int count) override;
		int64_t _position() override;
		bool _seek(int64_t offset, SeekMode seekMode) override;

		// Throws _FileCouldNotOpenException when every attempt fails; dataSize is the opened file's size.
		void _openFile(const String& filename, AccessMode accessMode, int retries, float delayMilliseconds);
		// Throws _FileNotOpenException when closed.
		void _closeFile();

	private:
		static std::atomic<int> retryCount;
		static std::atomic<float> retryDelay;
	};

	// "'<file>' could not be opened!" followed by a diagnosis (letter case, file in use) and the system's reason.
	class _FileCouldNotOpenException : public _Exception
	{
	public:
		_FileCouldNotOpenException(const String& fileName, bool resource, const String& sourceFile, int line);
		String getType() const override { return "FileCouldNotOpenException"; }

	private:
		_FileCouldNotOpenException(int savedErrno, const String& fileName, bool resource, const String& sourceFile, int line);
	};
}
