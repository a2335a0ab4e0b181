#pragma once

#include "bindra/Marshal.h"
#include "dorvik/Array.h"
#include "dorvik/Exception.h"
#include "dorvik/String.h"
#include "ludra/Tutorial.h"

namespace strova
{
	class Serializable;
}

namespace ludra
{
	// Base of the game's data managers: loads serialised data files (".sv3" before ".svx") and folders
	// of them from the data folder, and owns the tutorials. Seen by scripts as "ludra.DataManager".
	class DataManager : public bindra::Class
	{
	public:
		darray<Tutorial*> tutorials;
		// Set by the game's data managers; the base never changes it.
		bool loaded = false;

		DataManager(const dstr& path, const dstr& databasePath);
		~DataManager() override;
		DataManager(const DataManager&) = delete;
		DataManager& operator=(const DataManager&) = delete;

		dstr getLuaClassName() const override { return "ludra.DataManager"; }
		dstr getLuaMetatableName() const override { return "ludra.DataManager.__class_metatable"; }
		// Loads the tutorials ("<databasePath>/tutorials"); true also when there are none.
		virtual bool load();

		dstr getPath() const { return this->path; }
		dstr getDatabasePath() const { return this->databasePath; }

		static void _registerLuaMethods();

	protected:
		// Relative to the resource root.
		dstr path;
		// A folder inside the data folder.
		dstr databasePath;

		// name: relative to the data folder, without extension. False (and nothing logged) when no file exists.
		bool _loadObject(const dstr& name, strova::Serializable** object);
		// Appends the file's objects to objects.
		bool _loadArray(const dstr& name, darray<strova::Serializable*>& objects, bool logMissing = true);
		// The array file of that name, else every file of the folder of that name in name order.
		bool _loadArrayOrFolder(const dstr& name, darray<strova::Serializable*>& objects);

		// The same into arrays of a concrete class; an object of another class throws and nothing is appended.
		template <class T> bool _loadArray(const dstr& name, darray<T*>& objects, bool logMissing = true);
		template <class T> bool _loadArrayOrFolder(const dstr& name, darray<T*>& objects);

		// The file that data name stands for, "" when neither form exists; binary tells which form.
		dstr _findDataFile(const dstr& name, bool& binary) const;
		// Takes loaded over into objects; on a failure deletes what was loaded.
		template <class T> static void _appendTyped(const dstr& name, darray<strova::Serializable*>& loaded, darray<T*>& objects);
		// Deletes each object once: a data file may hold the same object at several places.
		static void _deleteObjects(darray<strova::Serializable*>& objects);
	};

	// The application's data manager, set by init (not owned).
	extern DataManager* dataManager;

	template <class T> void DataManager::_appendTyped(const dstr& name, darray<strova::Serializable*>& loaded, darray<T*>& objects)
	{
		darray<T*> typed;
		for (strova::Serializable* object : loaded)
		{
			T* cast = dynamic_cast<T*>(object);
			if (cast == nullptr && object != nullptr)
			{
				dstr foreignClass = object->getClassName();
				_deleteObjects(loaded);
				DORVIK_THROW("Data '" + name + "' holds an object of class '" + foreignClass + "'");
			}
			typed.add(cast);
		}
		for (T* object : typed)
		{
			objects.add(object);
		}
	}

	template <class T> bool DataManager::_loadArray(const dstr& name, darray<T*>& objects, bool logMissing)
	{
		darray<strova::Serializable*> loaded;
		bool result = this->_loadArray(name, loaded, logMissing);
		_appendTyped(name, loaded, objects);
		return result;
	}

	template <class T> bool DataManager::_loadArrayOrFolder(const dstr& name, darray<T*>& objects)
	{
		darray<strova::Serializable*> loaded;
		bool result = false;
		try
		{
			result = this->_loadArrayOrFolder(name, loaded);
		}
		catch (...)
		{
			_deleteObjects(loaded);
			throw;
		}
		_appendTyped(name, loaded, objects);
		return result;
	}
} // namespace ludra
