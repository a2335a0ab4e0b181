#pragma once

#include "dorvik/String.h"

namespace dorvik
{
	// Base of every exception of the stack: "[file:line] text" plus the stack trace taken at construction.
	// Thrown by value, caught by reference; copies keep message and trace (no new trace is taken).
	class _Exception
	{
	public:
		_Exception(const String& text, const String& sourceFile, int line);
		virtual ~_Exception();

		// Class name without namespace and leading underscore; every subclass overrides it.
		virtual String getType() const { return "Exception"; }
		virtual String getMessage() const;
		// The message, a line end and the stack trace.
		String getFullMessage() const;

	protected:
		String message;
		String stackTrace;

		// Replaces the message; echoes it as a "FATAL" line while Log::levelDebug is on and text is not empty.
		void _setInternalMessage(const String& text, const String& sourceFile, int line);
	};

	// The calling thread's stack, one "0x<symbol address> - <symbol>" line per frame.
	String getStackTrace();

	// Container failures carry the fixed position "[dcontainer:<line>]".
	class _ContainerIndexException : public _Exception
	{
	public:
		_ContainerIndexException(int index, int line);
		String getType() const override { return "ContainerIndexException"; }
	};

	class _ContainerEmptyException : public _Exception
	{
	public:
		_ContainerEmptyException(const String& operationName, int line);
		String getType() const override { return "ContainerEmptyException"; }
	};

	class _ContainerElementNotFoundException : public _Exception
	{
	public:
		explicit _ContainerElementNotFoundException(int line);
		String getType() const override { return "ContainerElementNotFoundException"; }
	};

	class _ContainerRangeException : public _Exception
	{
	public:
		_ContainerRangeException(int start, int count, int line);
		String getType() const override { return "ContainerRangeException"; }
	};

	class _FileNotOpenException : public _Exception
	{
	public:
		_FileNotOpenException(const String& fileName, const String& sourceFile, int line);
		String getType() const override { return "FileNotOpenException"; }
	};

	// Always positioned at "[dresource:240]".
	class _FileNotWriteableException : public _Exception
	{
	public:
		explicit _FileNotWriteableException(const String& fileName);
		String getType() const override { return "FileNotWriteableException"; }
	};

	// Text "'<name>' '<type>' does not exist in '<container>'" (name before type).
	class _ResourceNotExistsException : public _Exception
	{
	public:
		_ResourceNotExistsException(const String& type, const String& name, const String& container, const String& sourceFile, int line);
		String getType() const override { return "ResourceNotExistsException"; }
	};

	class _EnumerationValueNotExistsException : public _Exception
	{
	public:
		_EnumerationValueNotExistsException(int value, const String& sourceFile, int line);
		String getType() const override { return "EnumerationValueNotExistsException"; }
	};

	// Always positioned at "[denum:58]".
	class _EnumerationValueAlreadyExistsException : public _Exception
	{
	public:
		explicit _EnumerationValueAlreadyExistsException(int value);
		String getType() const override { return "EnumerationValueAlreadyExistsException"; }
	};
} // namespace dorvik

// Throws a plain dorvik::_Exception positioned at the throw.
#define DORVIK_THROW(text) throw ::dorvik::_Exception((text), __FILE__, __LINE__)
