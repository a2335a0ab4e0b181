/*
 * Gives object and factory errors a class each, all derived publicly from dorvik::_Exception, so a
 * handler can catch one kind or the common base. The raising code passes in the names involved and
 * its own source file and line. VESSAUI_RAISE then decides whether the built exception is thrown;
 * when it is not, control runs on past the macro, so the code after it must cope with the error
 * itself.
 */
#pragma once

#include "dorvik/Exception.h"
#include "dorvik/String.h"

namespace vessaui
{
	// "<type> already exists: <name> in <container>".
	class _ObjectExistsException : public dorvik::_Exception
	{
	public:
		// The three names share one type, so swapped arguments still compile: "Image", "logo",
		// "Main" reads "Image already exists: logo in Main".
		_ObjectExistsException(const dstr& type, const dstr& name, const dstr& container, const dstr& sourceFile, int line);
		// A literal without the class's leading underscore; renaming the class leaves it
		// unchanged.
		dstr getType() const override { return "ObjectExistsException"; }
	};

	// "<type> doesn't exist: <name> in <container>".
	class _ObjectNotExistsException : public dorvik::_Exception
	{
	public:
		_ObjectNotExistsException(const dstr& type, const dstr& name, const dstr& container, const dstr& sourceFile, int line);
		dstr getType() const override { return "ObjectNotExistsException"; }
	};

	class _ObjectFactoryExistsException : public dorvik::_Exception
	{
	public:
		// Takes no container, unlike the two classes above: a kind and a class name identify the
		// clash.
		_ObjectFactoryExistsException(const dstr& kind, const dstr& className, const dstr& sourceFile, int line);
		dstr getType() const override { return "ObjectFactoryExistsException"; }
	};

	// Always thrown, whatever the debug-exception switches say.
	class _InvalidObjectTypeCast : public dorvik::_Exception
	{
	public:
		// The place is given as a dataset's name here, not as a general container.
		_InvalidObjectTypeCast(const dstr& type, const dstr& name, const dstr& datasetName, const dstr& sourceFile, int line);
		dstr getType() const override { return "InvalidObjectTypeCast"; }
	};

	class _ObjectHasParentException : public dorvik::_Exception
	{
	public:
		_ObjectHasParentException(const dstr& objectName, const dstr& parentName, const dstr& sourceFile, int line);
		dstr getType() const override { return "ObjectHasParentException"; }
	};

	class _ObjectNotChildException : public dorvik::_Exception
	{
	public:
		// Same parameter list as _ObjectHasParentException, object before parent, so only the
		// class tells the two errors apart.
		_ObjectNotChildException(const dstr& objectName, const dstr& parentName, const dstr& sourceFile, int line);
		dstr getType() const override { return "ObjectNotChildException"; }
	};
} // namespace vessaui

// Builds the exception where the error is found and throws it while the switch is on; with the
// switch off the exception is dropped (its construction still echoes it at the debug log level).
#define VESSAUI_RAISE(enabled, exception)                                                                                                  \
	do                                                                                                                                     \
	{                                                                                                                                      \
		auto _vessauiException = exception;                                                                                                \
		if (enabled)                                                                                                                       \
		{                                                                                                                                  \
			throw _vessauiException;                                                                                                       \
		}                                                                                                                                  \
	} while (0)
