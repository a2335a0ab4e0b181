/*
 * Puts together the message texts of the library's exceptions. Each constructor joins the names it
 * is given into one sentence and passes it with the source file and line to dorvik::_Exception;
 * the separate names are not kept, so a catcher gets them as part of the message.
 */
#include "vessaui/Exception.h"

#include "dorvik/String.h"

namespace vessaui
{
	// Type "Object", name "ok" and container "menu" give "Object already exists: ok in menu".
	_ObjectExistsException::_ObjectExistsException(const dstr& type, const dstr& name, const dstr& container, const dstr& sourceFile,
	                                               int line)
	    : dorvik::_Exception(type + " already exists: " + name + " in " + container, sourceFile, line)
	{
	}

	_ObjectNotExistsException::_ObjectNotExistsException(const dstr& type, const dstr& name, const dstr& container, const dstr& sourceFile,
	                                                     int line)
	    : dorvik::_Exception(type + " doesn't exist: " + name + " in " + container, sourceFile, line)
	{
	}

	_ObjectFactoryExistsException::_ObjectFactoryExistsException(const dstr& kind, const dstr& className, const dstr& sourceFile, int line)
	    : dorvik::_Exception(kind + " factory named '" + className + "' already exists.", sourceFile, line)
	{
	}

	// For a name that was found but has another class than the one asked for. The format's %s
	// takes plain C strings, hence the c_str() calls.
	_InvalidObjectTypeCast::_InvalidObjectTypeCast(const dstr& type, const dstr& name, const dstr& datasetName, const dstr& sourceFile,
	                                               int line)
	    : dorvik::_Exception(
	          dorvik::format("%s '%s' found in dataset '%s' but dynamic cast failed.", type.c_str(), name.c_str(), datasetName.c_str()),
	          sourceFile, line)
	{
	}

	// parentName is the object that was to take the child; the parent it already has is not named.
	_ObjectHasParentException::_ObjectHasParentException(const dstr& objectName, const dstr& parentName, const dstr& sourceFile, int line)
	    : dorvik::_Exception("Cannot attach object '" + objectName + "' to object '" + parentName +
	                             "', object already attached to another parent.",
	                         sourceFile, line)
	{
	}

	_ObjectNotChildException::_ObjectNotChildException(const dstr& objectName, const dstr& parentName, const dstr& sourceFile, int line)
	    : dorvik::_Exception("Cannot detach object '" + objectName + "' from object '" + parentName + "', object is not a child.",
	                         sourceFile, line)
	{
	}
} // namespace vessaui
